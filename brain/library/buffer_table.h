#pragma once
// The buffer table: the heap buffers that brains reach through small integer handles.
//
// Brains only have 32-bit integers, so text and bulk data live in buffers that an instruction
// creates and names by a handle from 0 to 8191. A new buffer takes the lowest free handle,
// or the next one above every handle handed out so far. A handle names nothing when it is
// negative, at or above the used count, or freed; every access through such a handle finds
// no buffer, and every access through a good handle stays inside the buffer.
//
// Buffers are zero-filled at creation. Their total size is limited (byteLimit), so that a
// brain that creates buffers without end is stopped by an error rather than by the system.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "core/engine_memory.h"

namespace quarn {

inline constexpr int32_t kBufferHandles = 8192;
// Far beyond what a brain of this engine asks for, and well inside a 32-bit size.
inline constexpr uint64_t kDefaultBufferByteLimit = uint64_t{512} << 20;

struct BufferTable {
  struct FreeBytes {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  struct Entry {
    std::unique_ptr<uint8_t[], FreeBytes> data;  // null when free
    uint32_t size = 0;                           // bytes
  };

  std::array<Entry, kBufferHandles> entries;
  int32_t used = 0;  // one more than the highest handle in use
  uint64_t bytesInUse = 0;
  uint64_t byteLimit = kDefaultBufferByteLimit;
};

enum class BufferFailure : uint8_t {
  None,
  BadSize,      // a negative size
  TableFull,    // all 8192 handles in use
  OutOfMemory,  // beyond byteLimit, or the system refused
};

// Whether v is in the handle range 0..8191 (it may still name no buffer). Values at or above
// 8192 are engine addresses of texts; negative values are handles that name nothing.
constexpr bool isBufferHandle(int32_t v) { return v < kBufferHandles; }

// A zero-filled buffer of `bytes` bytes: its handle, or -1 with the reason in `failure`.
int32_t createBuffer(BufferTable& table, int64_t bytes, BufferFailure& failure);
// Frees the buffer; when it had the highest handle, the used count shrinks by one. A handle
// that names nothing is ignored.
void killBuffer(BufferTable& table, int32_t handle);
// Frees every buffer: the table is as new.
void freeAllBuffers(BufferTable& table);
// The bytes of the buffer a handle names; an empty span with a null data pointer when it
// names nothing.
std::span<uint8_t> bufferBytes(const BufferTable& table, int32_t handle);

// The text a string argument stands for: below 8192 the buffer's text (up to its first NUL,
// or the whole buffer when it has none); otherwise the NUL-terminated text at that engine
// address, never read beyond the end of the arena holding it. nullopt when the argument names
// no buffer or no arena ("missing").
std::optional<std::string_view> stringArgument(const EngineMemory& memory, const BufferTable& table,
                                               int32_t argument);
// As stringArgument, with a missing text read as empty.
std::string_view stringOrEmpty(const EngineMemory& memory, const BufferTable& table, int32_t argument);

}  // namespace quarn
