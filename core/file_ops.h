#pragma once
// Whole-file primitives: existence, size, block and whole-file reads, copying, deleting,
// line-end repair, numbered file series and path pieces.
//
// Paths are EngineStrings ("\" is accepted for "/"); none of these changes its caller's
// strings. A path that is empty, longer than kMaxPathLength or holds a NUL byte is refused:
// the operation fails as it would for a missing or unwritable file. Reads find files whose
// names differ only in letter case (see path_lookup.h). Failures come back as the answer
// (-1, 0 or false); nothing here shows a message.
//
// Files that replace a target (copy, line-end repair) are written to a temporary file in the
// target's folder and renamed over it, so a crash or a full disk never leaves a half-written
// target.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "core/engine_memory.h"
#include "core/engine_string.h"
#include "core/staged_file.h"
#include "core/string_state.h"

namespace quarn {

// The working folder with "/" separators and a trailing "/", in st.result.
EngineString& currentDirectory(StringState& st);

// -1 when the file can be opened for reading, 0 otherwise (0 for an empty path, without
// touching the file system). A folder is not a file.
int32_t fileExists(const EngineString& path);

// The size in bytes, -1 when the file cannot be opened. Sizes beyond 32 bits answer
// INT32_MAX.
int32_t fileSize(const EngineString& path);

// Up to dest.size() bytes from `offset` into dest; 0, or -1 when the path is empty, the
// file cannot be opened or the offset is negative. Bytes past the end of the file are left
// as they were.
int32_t readBlock(const EngineString& path, int64_t offset, std::span<uint8_t> dest);

// The whole file into dest: its byte count, or -1 when it cannot be opened, cannot be read
// or does not fit (a file larger than dest is refused, never cut or overrun).
int32_t readWholeFile(const EngineString& path, std::span<uint8_t> dest);
// The same into the file buffer arena, which the resource loaders share.
int32_t readWholeFile(EngineMemory& memory, const EngineString& path);

// True when the file was deleted.
bool deleteFile(const EngineString& path);

// Text up to and including the last "/", "\" or ":" (empty when there is none), in st.result.
EngineString& directoryPart(StringState& st, const EngineString& path);
// Text after the last "/", "\" or ":" (the whole path when there is none), in st.result.
EngineString& namePart(StringState& st, const EngineString& path);
// The first 8 ASCII letters and digits of s, every other character dropped, in st.result.
EngineString& shortName(StringState& st, const EngineString& s);

// Whole-file copy through `transform`, which sees the content in chunks that are whole
// multiples of 4 bytes except the last one. A missing source writes nothing. Source and
// destination may be the same file. True when the destination was written.
bool copyThrough(const EngineString& source, const EngineString& destination,
                 const std::function<void(std::span<uint8_t>)>& transform);

// Whole-file copy. A missing source writes nothing. Source and destination may be the same
// file. True when the destination was written.
bool copyFile(const EngineString& source, const EngineString& destination);

// Rewrites a text file so that every line ends with CR LF: a CR LF pair or a lone CR becomes
// one CR LF. A lone LF is an ordinary byte, as it is for readLine, and stays. True when the
// file was rewritten.
bool lineEndRepair(const EngineString& path);

// Deletes a file and its companions. With suffix = the last three characters and stem = the
// rest: "prj" also deletes stem + "col"; otherwise the numbered series stem + "002" ... "999"
// goes too, starting at the suffix's own number when the suffix starts with a digit and is
// not "000" (so "anim.005" deletes anim.005 to anim.999 and keeps anim.002 to anim.004).
// "prj" and "3ds" are recognised in any letter case. The file itself is always deleted, even
// when its suffix is a number that does not start the series ("x.5ab").
void deleteWithCompanions(const EngineString& path);

// With stem = the path without its last three characters: the highest n (at most 999) such
// that stem + n in three digits exists for every n from 2 up to it; 1 when stem + "002" is
// missing.
int32_t countNumbered(const EngineString& path);

// Deletes every file the directory listing of (directory, pattern) names, folders excepted.
// Answers the number deleted. Unlike the listing this has no capacity: every match goes.
int32_t deleteListed(const EngineString& directory, const EngineString& pattern);

}  // namespace quarn
