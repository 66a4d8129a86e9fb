/*
 * Implements the downward-growing string stack, the ArgClone guard built on it, and the copy and
 * append helpers. The helpers clamp lengths so a corrupt length word never reads or writes past
 * 2044 characters, and ordering faults stop the program through internalFault.
 */
#include "core/engine_string.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quarn {

namespace {
int32_t clampedLength(const EngineString& s) { return std::clamp(s.length, 0, kEngineStringCapacity); }
}  // namespace

void internalFault(std::string_view what) {
  std::fprintf(stderr, "quarn: internal fault: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

StringStack::StringStack(EngineMemory& memory)
    : base_(memory.base(Arena::StringStack)),
      capacity_(arenaCapacity(Arena::StringStack)),
      top_(capacity_) {}

EngineString& StringStack::take() {
  // The stack grows down from the arena's end; its 2621440 bytes give 1280 slots of 2048.
  if (top_ < kSlotBytes) internalFault("string stack exhausted");
  top_ -= kSlotBytes;
  auto* s = reinterpret_cast<EngineString*>(base_ + top_);
  // Only the length is reset; the characters keep whatever the slot last held.
  s->length = 0;
  return *s;
}

void StringStack::release(EngineString& s) {
  if (reinterpret_cast<uint8_t*>(&s) != base_ + top_ || top_ >= capacity_)
    internalFault("engine string released out of order");
  top_ += kSlotBytes;
}

void StringStack::takeArray(EngineString** entries, int n) {
  // Entry 0 is taken first, so it must be released last, after entries n down to 1.
  for (int i = 0; i <= n; ++i) entries[i] = &take();
}

ArgClone::ArgClone(StringStack& stack, const EngineString& source) : stack_(stack), copy_(&stack.take()) {
  assign(*copy_, source);
}

ArgClone::~ArgClone() { stack_.release(*copy_); }

void assign(EngineString& dst, const EngineString& src) {
  if (&dst == &src) return;
  int32_t n = clampedLength(src);
  std::memmove(dst.chars, src.chars, static_cast<size_t>(n));
  dst.length = n;
}

void assign(EngineString& dst, std::string_view text) {
  size_t n = std::min(text.size(), static_cast<size_t>(kEngineStringCapacity));
  std::memmove(dst.chars, text.data(), n);
  dst.length = static_cast<int32_t>(n);
}

void append(EngineString& dst, const EngineString& src) {
  if (src.length <= 0) return;
  int32_t have = clampedLength(dst);
  // With 2040 characters in dst and 10 in src, only 4 are copied and the length becomes 2044;
  // boundedAppend would copy none.
  int32_t n = std::min(clampedLength(src), kEngineStringCapacity - have);
  std::memmove(dst.chars + have, src.chars, static_cast<size_t>(n));
  dst.length = have + n;
}

void boundedAppend(EngineString& dst, const EngineString& src) {
  if (src.length <= 0) return;
  if (clampedLength(dst) + clampedLength(src) > kEngineStringCapacity) return;
  append(dst, src);
}

void appendText(EngineString& dst, const char* text) {
  int32_t have = clampedLength(dst);
  while (*text && have < kEngineStringCapacity) dst.chars[have++] = *text++;
  dst.length = have;
}

}  // namespace quarn
