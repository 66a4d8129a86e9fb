#pragma once
// Turning engine paths into host paths, and finding files whose names differ only in case.
//
// Projects, brains and lists are often written on systems where "Data/Font.FNT" and
// "data/font.fnt" name the same file. Every look-up of an existing file therefore tries the
// path as given first and, when that misses, matches each path component without regard to
// ASCII letter case.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "core/engine_string.h"

namespace quarn {

// The host form of an engine path: "\" turned into "/". Refused (nullopt) when the path is
// empty, longer than kMaxPathLength, or holds a NUL byte (the operating system would see a
// different, shorter name).
std::optional<std::string> hostPath(const EngineString& path);
std::optional<std::string> hostPath(std::string_view path);

// The path itself when something exists there; otherwise the path with every component
// matched case-insensitively against the folder it lies in. When no such match exists the
// path is returned unchanged, so the caller's open fails as it would have.
std::string resolveExisting(const std::string& path);

// For a file about to be written: the existing file when one matches (in any case), else the
// path with its folder components resolved and its last component as given, so that writing
// "DATA/new.txt" lands in "data/" rather than failing.
std::string resolveForWriting(const std::string& path);

// Opens the resolved file for binary reading; nullptr when it is missing, unreadable or not a
// regular file (a folder, a pipe or a device is not a file that "can be opened for reading").
std::FILE* openExisting(const std::string& path);

}  // namespace quarn
