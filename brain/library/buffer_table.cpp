/*
 * Implements the handle table. createBuffer looks for the lowest free slot, checks the handle
 * count and the byte limit, then records the zero-filled allocation and adds its size to
 * bytesInUse; killBuffer and freeAllBuffers take those bytes back. entryOf is the gate every
 * lookup passes, so freed, negative and out-of-range handles all read as nothing. stringArgument
 * turns a brain's integer into text from either a buffer or engine memory.
 */
#include "brain/library/buffer_table.h"

#include <cstring>

namespace quarn {

namespace {

BufferTable::Entry* entryOf(BufferTable& table, int32_t handle) {
  if (handle < 0 || handle >= table.used) return nullptr;
  BufferTable::Entry& e = table.entries[static_cast<size_t>(handle)];
  return e.data ? &e : nullptr;
}

}  // namespace

int32_t createBuffer(BufferTable& table, int64_t bytes, BufferFailure& failure) {
  failure = BufferFailure::None;
  if (bytes < 0) {
    failure = BufferFailure::BadSize;
    return -1;
  }
  int32_t handle = 0;
  while (handle < table.used && table.entries[static_cast<size_t>(handle)].data) ++handle;
  if (handle >= kBufferHandles) {
    failure = BufferFailure::TableFull;
    return -1;
  }
  // An unsigned headroom test: with 500 MiB of the default 512 MiB in use, a 20 MiB request fails.
  if (static_cast<uint64_t>(bytes) > table.byteLimit - table.bytesInUse) {
    failure = BufferFailure::OutOfMemory;
    return -1;
  }
  // One byte at least, so that an empty buffer still has an address of its own.
  auto* data = static_cast<uint8_t*>(std::calloc(bytes > 0 ? static_cast<size_t>(bytes) : 1, 1));
  if (data == nullptr) {
    failure = BufferFailure::OutOfMemory;
    return -1;
  }
  BufferTable::Entry& e = table.entries[static_cast<size_t>(handle)];
  e.data.reset(data);
  e.size = static_cast<uint32_t>(bytes);
  table.bytesInUse += static_cast<uint64_t>(bytes);
  if (handle == table.used) ++table.used;
  return handle;
}

void killBuffer(BufferTable& table, int32_t handle) {
  BufferTable::Entry* e = entryOf(table, handle);
  if (e == nullptr) return;
  table.bytesInUse -= e->size;
  e->data.reset();
  e->size = 0;
  // Only freeing the top slot shrinks used; free slots below it stay inside the count and are
  // reused by the next createBuffer scan.
  if (handle == table.used - 1) --table.used;
}

void freeAllBuffers(BufferTable& table) {
  for (BufferTable::Entry& e : table.entries) {
    e.data.reset();
    e.size = 0;
  }
  table.used = 0;
  table.bytesInUse = 0;
}

std::span<uint8_t> bufferBytes(const BufferTable& table, int32_t handle) {
  BufferTable::Entry* e = entryOf(const_cast<BufferTable&>(table), handle);
  if (e == nullptr) return {};
  return {e->data.get(), e->size};
}

std::optional<std::string_view> stringArgument(const EngineMemory& memory, const BufferTable& table,
                                               int32_t argument) {
  if (isBufferHandle(argument)) {
    std::span<uint8_t> bytes = bufferBytes(table, argument);
    if (bytes.data() == nullptr) return std::nullopt;
    const char* text = reinterpret_cast<const char*>(bytes.data());
    const void* nul = std::memchr(text, 0, bytes.size());
    size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : bytes.size();
    return std::string_view(text, length);
  }
  // Negative arguments never reach here, since isBufferHandle accepts them and bufferBytes finds
  // nothing.
  uint32_t address = static_cast<uint32_t>(argument);
  Arena arena = memory.arenaOf(address);
  if (arena == Arena::Count) return std::nullopt;
  // room is the number of bytes from the address to the arena's end, so both memchr and a text
  // without a NUL stop there.
  uint32_t room = memory.address(arena) + arenaCapacity(arena) - address;
  const uint8_t* host = memory.host(address, room, arena);
  if (host == nullptr) return std::nullopt;
  const char* text = reinterpret_cast<const char*>(host);
  const void* nul = std::memchr(text, 0, room);
  size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : room;
  return std::string_view(text, length);
}

std::string_view stringOrEmpty(const EngineMemory& memory, const BufferTable& table, int32_t argument) {
  return stringArgument(memory, table, argument).value_or(std::string_view());
}

}  // namespace quarn
