#pragma once
// EngineString and the LIFO string stack.
//
// Every text in the engine is an EngineString: a length word and 2044 bytes, 2048 bytes in
// all, living in the string-stack arena (or, for the shared strings, in their own arena) so
// that each has an engine address. Temporaries are taken from the stack and released in
// strict last-in-first-out order; releasing any other string is an engine bug and stops the
// program at once.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine_memory.h"

namespace quarn {

inline constexpr int32_t kEngineStringCapacity = 2044;
// Strings handed to the operating system get a NUL at position length, so they hold one less.
inline constexpr int32_t kMaxPathLength = kEngineStringCapacity - 1;

struct EngineString {
  int32_t length;
  char chars[kEngineStringCapacity];

  std::string_view view() const {
    int32_t n = length < 0 ? 0 : (length > kEngineStringCapacity ? kEngineStringCapacity : length);
    return {chars, static_cast<size_t>(n)};
  }
  std::string str() const { return std::string(view()); }
  bool empty() const { return length <= 0; }
};
static_assert(sizeof(EngineString) == 2048);

// Stops the program immediately with a message on stderr. For faults of the engine's own code
// (never for bad user input).
[[noreturn]] void internalFault(std::string_view what);

class StringStack {
 public:
  static constexpr uint32_t kSlotBytes = sizeof(EngineString);

  explicit StringStack(EngineMemory& memory);

  EngineString& take();
  void release(EngineString& s);
  // n + 1 strings into entries 0..n; entry i sits one slot below entry i - 1.
  void takeArray(EngineString** entries, int n);

  // Bytes between the top and the arena's start.
  uint32_t freeBytes() const { return top_; }
  uint32_t slotsInUse() const { return (capacity_ - top_) / kSlotBytes; }

 private:
  uint8_t* base_;
  uint32_t capacity_;
  uint32_t top_;  // byte offset of the most recently taken slot; capacity_ when empty
};

// Clone-on-entry: a copy of an argument in a fresh stack slot for the life of the guard.
// Guards are destroyed in reverse order of construction, which is exactly the LIFO order the
// stack demands.
class ArgClone {
 public:
  ArgClone(StringStack& stack, const EngineString& source);
  ~ArgClone();
  ArgClone(const ArgClone&) = delete;
  ArgClone& operator=(const ArgClone&) = delete;

  EngineString& operator*() const { return *copy_; }
  EngineString* operator->() const { return copy_; }

 private:
  StringStack& stack_;
  EngineString* copy_;
};

// Plain copies. Length is clamped into 0..capacity so a corrupted length never overruns.
void assign(EngineString& dst, const EngineString& src);
void assign(EngineString& dst, std::string_view text);  // cut at the capacity
// Adds the source after the destination; an empty source changes nothing; stops at capacity.
void append(EngineString& dst, const EngineString& src);
// As append, but leaves the destination unchanged when the sum would exceed the capacity.
void boundedAppend(EngineString& dst, const EngineString& src);
// Appends a NUL-terminated text, stopping at the capacity.
void appendText(EngineString& dst, const char* text);

}  // namespace quarn
