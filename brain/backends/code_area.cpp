/*
 * Maps one private, anonymous region rounded up to whole pages, read-write at first, and unmaps it
 * on destruction. Bytes go in at a moving position, can be overwritten below it, and rewind gives
 * space back along with brain-start marks. A bitset records where brains start. The whole mapping
 * switches between read-write and read-execute, and writes are refused while it is executable.
 */
#include "brain/backends/code_area.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "core/engine_string.h"

namespace quarn {

namespace {

// Rounds up to a page multiple, using 4096 when sysconf gives no size; 522240 bytes with 4096-byte
// pages map 524288.
uint32_t roundToPages(uint32_t bytes) {
  long page = sysconf(_SC_PAGESIZE);
  uint32_t p = page > 0 ? static_cast<uint32_t>(page) : 4096u;
  return (bytes + p - 1) / p * p;
}

}  // namespace

// One start bit per byte offset: (522240 + 63) / 64 gives 8160 words.
CodeArea::CodeArea() : mappedBytes_(roundToPages(kCodeAreaBytes)), startBits_((kCodeAreaBytes + 63) / 64, 0) {
  void* p = mmap(nullptr, mappedBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) internalFault("the brain code area could not be mapped");
  bytes_ = static_cast<uint8_t*>(p);
}

CodeArea::~CodeArea() { munmap(bytes_, mappedBytes_); }

bool CodeArea::append(std::span<const uint8_t> bytes) {
  if (executable_ || bytes.size() > room()) return false;
  if (!bytes.empty()) std::memcpy(bytes_ + position_, bytes.data(), bytes.size());
  position_ += static_cast<uint32_t>(bytes.size());
  return true;
}

void CodeArea::rewind(uint32_t offset) {
  if (offset < position_) position_ = offset;
  // Only marks below starts_ can be set, so clearing stops there.
  for (uint32_t o = offset; o < starts_; ++o) startBits_[o / 64] &= ~(uint64_t{1} << (o % 64));
  if (offset < starts_) starts_ = offset;
}

void CodeArea::markBrainStart(uint32_t offset) {
  if (offset >= kCodeAreaBytes) return;
  startBits_[offset / 64] |= uint64_t{1} << (offset % 64);
  // Keeps starts_ one past the highest mark: marking 24 after 0 gives 25.
  if (offset >= starts_) starts_ = offset + 1;
}

bool CodeArea::patch(uint32_t offset, std::span<const uint8_t> bytes) {
  // Comparing the size with position_ - offset avoids overflow in offset + size.
  if (executable_ || offset > position_ || bytes.size() > position_ - offset) return false;
  if (!bytes.empty()) std::memcpy(bytes_ + offset, bytes.data(), bytes.size());
  return true;
}

int64_t CodeArea::offsetOf(uint32_t entry) const {
  if (entry < kCodeAreaBase || entry - kCodeAreaBase >= position_) return -1;
  return entry - kCodeAreaBase;
}

bool CodeArea::makeExecutable() {
  if (executable_) return true;
  if (mprotect(bytes_, mappedBytes_, PROT_READ | PROT_EXEC) != 0) return false;
  executable_ = true;
  return true;
}

bool CodeArea::makeWritable() {
  if (!executable_) return true;
  if (mprotect(bytes_, mappedBytes_, PROT_READ | PROT_WRITE) != 0) return false;
  executable_ = false;
  return true;
}

}  // namespace quarn
