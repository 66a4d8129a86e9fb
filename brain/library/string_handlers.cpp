/*
 * Implements the string instructions over the library's buffer table. Destinations are written
 * through writeAt, which ends the text with a NUL when there is room, and sources are read through
 * stringArgument. A destination that is not a buffer handle raises a library error naming the
 * instruction, and a source that names no string makes the handler do nothing. decimalText and
 * leadingNumber turn numbers into text and back.
 */
#include "brain/library/string_handlers.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brain/library/library_errors.h"
#include "brain/library/library_state.h"
#include "platform/platform_state.h"

namespace quarn::handlers {

namespace {

BufferTable& buffers(Engine* engine) { return brainLibrary(*engine).buffers; }

std::optional<std::string_view> text(Engine* engine, int32_t argument) {
  return stringArgument(engine->memory, buffers(engine), argument);
}

// The buffer a destination argument names; a value at or above 8192 is not a variable at all
// and raises the error of the instruction.
std::span<uint8_t> destination(Engine* engine, int32_t h, std::string_view instruction) {
  if (!isBufferHandle(h)) {
    raiseLibraryError(*engine, notStringVariableText("First", instruction));
    return {};
  }
  return bufferBytes(buffers(engine), h);
}

// The string in a buffer: up to its first NUL, or the whole buffer without one.
size_t textLength(std::span<const uint8_t> buffer) {
  // Example: the bytes 'a', 'b', 0, 'c' give a length of 2.
  const void* nul = std::memchr(buffer.data(), 0, buffer.size());
  return nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - buffer.data()) : buffer.size();
}

// Writes `s` followed by a NUL at byte `at`, cut so that the NUL still fits. `s` may lie in the
// buffer itself. Nothing fits in a buffer without room for the NUL.
void writeAt(std::span<uint8_t> buffer, size_t at, std::string_view s) {
  if (at >= buffer.size()) return;
  // The last byte is kept for the NUL: a 4-byte buffer written at byte 1 takes at most 2
  // characters.
  size_t n = std::min(s.size(), buffer.size() - 1 - at);
  std::memmove(buffer.data() + at, s.data(), n);
  buffer[at + n] = 0;
}

uint8_t lowerAscii(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; }

}  // namespace

std::string decimalText(int32_t v, int32_t d, int32_t maxLength) {
  // Widened to 64 bits first so that INT32_MIN has a magnitude: -2147483648 becomes 2147483648.
  int64_t magnitude = v < 0 ? -static_cast<int64_t>(v) : v;
  std::string digits = std::to_string(magnitude);
  if (d > 0) {
    // Beyond the length anyone keeps, more zeros only push the digits further out of sight.
    size_t places = static_cast<size_t>(std::min<int64_t>(d, static_cast<int64_t>(maxLength) + 16));
    // Zeros are padded so that one digit stays before the point: v 5 with d 3 gives "0005" and
    // then "0.005".
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, 1, '.');
  }
  // The sign goes in front of the padded digits: -5 with d 2 gives "-0.05".
  if (v < 0) digits.insert(0, 1, '-');
  return digits;
}

int32_t leadingNumber(std::string_view s) {
  std::string copy(s);
  // Base 0 lets strtoll read "0x1F" as hexadecimal and a leading 0 as octal; text with no leading
  // number gives 0.
  long long n = std::strtoll(copy.c_str(), nullptr, 0);
  // Values out of range are clamped: "99999999999" gives INT32_MAX.
  return static_cast<int32_t>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

int32_t strCreate(Engine* engine, int32_t n, int32_t, int32_t, int32_t, int32_t) {
  BufferFailure failure = BufferFailure::BadSize;
  // One byte more than n holds the NUL; the 64-bit sum keeps an n of INT32_MAX from overflowing.
  int64_t bytes = static_cast<int64_t>(n) + 1;
  // A negative n makes no buffer and reports the BadSize failure.
  int32_t handle = n < 0 ? -1 : createBuffer(buffers(engine), bytes, failure);
  if (handle < 0) raiseLibraryError(*engine, bufferFailureText(failure, "STR_CREATE", bytes));
  return handle;
}

int32_t bufferKill(Engine* engine, int32_t h, int32_t, int32_t, int32_t, int32_t) {
  killBuffer(buffers(engine), h);
  return 0;
}

int32_t strCopy(Engine* engine, int32_t h, int32_t s, int32_t start, int32_t len, int32_t) {
  std::span<uint8_t> dst = destination(engine, h, "STR_COPY");
  std::optional<std::string_view> src = text(engine, s);
  if (dst.data() == nullptr || !src) return 0;
  std::string_view part = *src;
  // A negative len copies the whole source and ignores start; a start past the end copies nothing.
  // Example: "abcdef" with start 2 and len 3 gives "cde".
  if (len >= 0) {
    size_t from = static_cast<size_t>(std::max(start, 0));
    part = from >= part.size() ? std::string_view() : part.substr(from, static_cast<size_t>(len));
  }
  writeAt(dst, 0, part);
  return 0;
}

int32_t strAdd(Engine* engine, int32_t h, int32_t s, int32_t, int32_t, int32_t) {
  std::span<uint8_t> dst = destination(engine, h, "STR_ADD");
  std::optional<std::string_view> src = text(engine, s);
  if (dst.data() == nullptr || !src) return 0;
  // Appends after the text already there; whatever does not fit is cut.
  writeAt(dst, textLength(dst), *src);
  return 0;
}

int32_t strComp(Engine* engine, int32_t a, int32_t b, int32_t mode, int32_t, int32_t) {
  std::optional<std::string_view> x = text(engine, a);
  std::optional<std::string_view> y = text(engine, b);
  if (!x || !y) return 0;
  size_t n = std::max(x->size(), y->size());
  // Runs one past the longer string, so the end of the shorter one is compared as a zero byte.
  for (size_t i = 0; i <= n; ++i) {
    uint8_t cx = i < x->size() ? static_cast<uint8_t>((*x)[i]) : 0;
    uint8_t cy = i < y->size() ? static_cast<uint8_t>((*y)[i]) : 0;
    if (mode == 0) {
      cx = lowerAscii(cx);
      cy = lowerAscii(cy);
      // The case-insensitive mode answers the difference of the lowered bytes: "b" against "a"
      // gives 1, and "abc" against "ab" gives 99.
      if (cx != cy || cx == 0) return cx - cy;
    } else {
      // Any other mode compares bytes exactly and answers only -1, 0 or 1.
      if (cx != cy) return cx < cy ? -1 : 1;
      if (cx == 0) return 0;
    }
  }
  return 0;
}

int32_t strLen(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  // A string that cannot be read counts as empty, so its length is 0.
  return static_cast<int32_t>(stringOrEmpty(engine->memory, buffers(engine), s).size());
}

int32_t strChr(Engine* engine, int32_t h, int32_t code, int32_t, int32_t, int32_t) {
  std::span<uint8_t> dst = destination(engine, h, "STR_CHR");
  if (dst.data() == nullptr) return 0;
  char c = static_cast<char>(code);
  // Code 0 writes an empty string; only the low byte of code is written, but the full code is
  // returned.
  writeAt(dst, 0, c == 0 ? std::string_view() : std::string_view(&c, 1));
  return code;
}

int32_t strNum(Engine* engine, int32_t h, int32_t v, int32_t d, int32_t, int32_t) {
  std::span<uint8_t> dst = destination(engine, h, "STR_NUM");
  if (dst.data() == nullptr) return 0;
  // The room is capped at INT32_MAX to fit the int32_t length parameter of decimalText.
  int32_t room = static_cast<int32_t>(std::min<size_t>(dst.size(), INT32_MAX));
  writeAt(dst, 0, decimalText(v, d, room));
  return 0;
}

int32_t strVal(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  std::optional<std::string_view> src = text(engine, s);
  return src ? leadingNumber(*src) : 0;
}

int32_t strInput(Engine* engine, int32_t h, int32_t, int32_t, int32_t, int32_t) {
  // Unlike the other writers, a handle that is no buffer raises no error here.
  if (!isBufferHandle(h)) return 0;
  std::span<uint8_t> dst = bufferBytes(buffers(engine), h);
  if (dst.data() == nullptr) return 0;
  writeAt(dst, 0, engine->platform->input.typed.view());
  return 0;
}

int32_t strInputSet(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  std::optional<std::string_view> src = text(engine, s);
  if (!src) return 0;
  TypedText& typed = engine->platform->input.typed;
  // The typed text keeps one slot for the terminator, so longer strings are cut to kCapacity - 1
  // characters.
  size_t n = std::min<size_t>(src->size(), TypedText::kCapacity - 1);
  std::memmove(typed.chars.data(), src->data(), n);
  typed.length = static_cast<uint32_t>(n);
  typed.chars[n] = '\0';
  return 0;
}

}  // namespace quarn::handlers
