/*
 * Lays out every arena of kArenaTable in one anonymous mapping, each on a 64-byte boundary. Host
 * pointers and engine addresses convert by their offset from the block, and the way back is
 * checked against one arena's capacity. The file also fills the two identity tables, which sit
 * back to back in their arena.
 */
#include "core/engine_memory.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

namespace quarn {

namespace {
constexpr uint32_t kArenaAlignment = 64;
constexpr uint32_t alignUp(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }
}  // namespace

EngineMemory::EngineMemory() {
  uint32_t offset = 0;
  for (size_t i = 0; i < kArenaTable.size(); ++i) {
    offsets_[i] = offset;
    // Padding follows each arena: the font data's 6000 bytes occupy 6016, since alignUp(6000, 64)
    // is 6016.
    offset = alignUp(offset + kArenaTable[i].capacity, kArenaAlignment);
  }
  // The extra last entry holds the total size of the block.
  offsets_[kArenaTable.size()] = offset;
  size_ = offset;
  // Anonymous pages come zero-filled and are only touched when used, which keeps start-up
  // fast even though the block is about 10 MB.
  void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    std::fprintf(stderr, "quarn: cannot allocate %u bytes of engine memory\n", size_);
    std::abort();
  }
  block_ = static_cast<uint8_t*>(p);
}

EngineMemory::~EngineMemory() { munmap(block_, size_); }

uint32_t EngineMemory::address(const void* p) const {
  auto* b = static_cast<const uint8_t*>(p);
  if (b < block_ || b >= block_ + size_) return 0;
  return kEngineBase + static_cast<uint32_t>(b - block_);
}

Arena EngineMemory::arenaOf(uint32_t addr) const {
  if (addr < kEngineBase) return Arena::Count;
  uint32_t off = addr - kEngineBase;
  for (size_t i = 0; i < kArenaTable.size(); ++i) {
    // Addresses in the padding between arenas belong to none and answer Arena::Count.
    if (off >= offsets_[i] && off < offsets_[i] + kArenaTable[i].capacity) return kArenaTable[i].arena;
  }
  return Arena::Count;
}

uint8_t* EngineMemory::host(uint32_t addr, uint32_t bytes, Arena a) const {
  size_t i = static_cast<size_t>(a);
  if (i >= kArenaTable.size() || addr < kEngineBase) return nullptr;
  // 64-bit sums keep off + bytes from wrapping, and a range running even one byte past the arena's
  // end gives nullptr.
  uint64_t off = addr - kEngineBase;
  uint64_t start = offsets_[i];
  uint64_t end = start + kArenaTable[i].capacity;
  if (off < start || off + bytes > end) return nullptr;
  return block_ + off;
}

uint8_t* EngineMemory::host(uint32_t addr, uint32_t bytes) const {
  // The arena is chosen by the first byte, so a range straddling two arenas fails the first one's
  // check.
  Arena a = arenaOf(addr);
  return a == Arena::Count ? nullptr : host(addr, bytes, a);
}

void fillIdentityTables(EngineMemory& memory) {
  auto* words = memory.at<uint32_t>(Arena::IdentityTables);
  for (uint32_t i = 0; i < kIdentityWords; ++i) words[i] = i;
  for (uint32_t i = 0; i < kSmallIdentityWords; ++i) words[kIdentityWords + i] = i;
}

const uint32_t* identityTable(const EngineMemory& memory) {
  return memory.at<const uint32_t>(Arena::IdentityTables);
}

const uint32_t* smallIdentityTable(const EngineMemory& memory) {
  return memory.at<const uint32_t>(Arena::IdentityTables) + kIdentityWords;
}

}  // namespace quarn
