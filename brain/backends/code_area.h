#pragma once
// The code area: one fixed region that holds the compiled code of every brain of a project,
// one brain after another, whatever form a back end gives its code.
//
// A brain's entry is an engine-style 32-bit address (kCodeAreaBase + offset), which is what an
// ElementRecord keeps in `brain_entry`. The code area is its own mapping, outside
// EngineMemory: a native back end needs to make it executable, and no brain can ever reach it
// through a data address. It is written while brains compile and only read while they run;
// a native back end flips the mapping between read-write and read-execute, never both.

#include <cstdint>
#include <span>
#include <vector>

namespace quarn {

inline constexpr uint32_t kCodeAreaBytes = 522240;
// Far above every engine address and below 0x80000000, so an entry is never mistaken for a
// record, a string or a loose frame.
inline constexpr uint32_t kCodeAreaBase = 0x40000000;

class CodeArea {
 public:
  CodeArea();
  ~CodeArea();
  CodeArea(const CodeArea&) = delete;
  CodeArea& operator=(const CodeArea&) = delete;

  uint32_t capacity() const { return kCodeAreaBytes; }
  uint32_t position() const { return position_; }
  uint32_t room() const { return kCodeAreaBytes - position_; }

  // Forgets every brain: the next one starts at offset 0.
  void reset() { rewind(0); }
  // Appends bytes; false (nothing written) when they do not fit. Only while writable.
  bool append(std::span<const uint8_t> bytes);
  // Rewinds to an earlier position (a brain that failed gives its space back); the brain
  // starts at or after it are forgotten.
  void rewind(uint32_t offset);

  // A back end marks where each brain it closes starts. A run enters code only there,
  // whatever number an element's `brain_entry` holds: never in the middle of a brain.
  void markBrainStart(uint32_t offset);
  bool isBrainStart(uint32_t offset) const {
    return offset < starts_ && (startBits_[offset / 64] >> (offset % 64) & 1u) != 0;
  }
  // Overwrites bytes already written; false when the range is not inside what was written.
  bool patch(uint32_t offset, std::span<const uint8_t> bytes);

  const uint8_t* bytes() const { return bytes_; }
  uint8_t* writableBytes() { return bytes_; }

  static constexpr uint32_t entryAddress(uint32_t offset) { return kCodeAreaBase + offset; }
  // The offset of an entry address, or -1 when the address lies outside what was written.
  int64_t offsetOf(uint32_t entry) const;

  // For a native back end: read-execute while brains run, read-write while they compile.
  // False when the system refuses.
  bool makeExecutable();
  bool makeWritable();
  bool executable() const { return executable_; }

 private:
  uint8_t* bytes_ = nullptr;
  uint32_t mappedBytes_ = 0;
  uint32_t position_ = 0;
  bool executable_ = false;
  std::vector<uint64_t> startBits_;  // bit o: a brain starts at offset o
  uint32_t starts_ = 0;              // no brain starts at or after this offset
};

}  // namespace quarn
