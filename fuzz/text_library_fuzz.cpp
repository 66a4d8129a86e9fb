// Drives every text operation with arbitrary strings, positions and separators: no operation
// may read or write outside a string, leave a result longer than the capacity, or leave the
// string stack unbalanced.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/engine_memory.h"
#include "core/engine_string.h"
#include "core/string_state.h"
#include "core/text_library.h"

namespace {

using namespace quarn;

// Hands out the fuzz bytes front to back; each read advances data and shrinks size, so once the
// bytes run out the later reads get short or empty values.
struct Input {
  const uint8_t* data;
  size_t size;

  // Big-endian over at most four bytes: with only 01 02 left the word is 0x0102, and with nothing
  // left it is 0.
  int32_t word() {
    uint32_t w = 0;
    for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) w = w << 8 | *data;
    return static_cast<int32_t>(w);
  }
  // A string whose bytes run to the next 0xFF; its length word is sometimes corrupt.
  void string(EngineString& s) {
    size_t n = 0;
    while (n < size && data[n] != 0xFF) ++n;
    assign(s, std::string_view(reinterpret_cast<const char*>(data), n));
    data += n;
    size -= n;
    if (size > 0) {
      ++data;
      --size;
    }
    // word() starts at the 0xFE itself, so with four bytes left the length is negative, and with
    // only FE 10 left it is 0xFE10 = 65040.
    if (size > 0 && *data == 0xFE) s.length = word();
  }
};

// Traps if the result length leaves 0..capacity, or if an operation did not pop exactly what it
// pushed on the string stack.
void check(const StringState& st, uint32_t freeBefore) {
  if (st.result.length < 0 || st.result.length > kEngineStringCapacity) __builtin_trap();
  if (st.stack.freeBytes() != freeBefore) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static EngineMemory memory;
  static StringState st(memory);
  // Kept across inputs, but in.string reassigns each of a, b and c at the start of every run.
  static EngineString a;
  static EngineString b;
  static EngineString c;
  Input in{data, size};
  in.string(a);
  in.string(b);
  in.string(c);
  int32_t n = in.word();
  int32_t m = in.word();
  // The free space once the inputs are set up is the baseline that every later check compares
  // against.
  uint32_t freeBefore = st.stack.freeBytes();

  // The query operations run first and are checked together once, at the next check call.
  compare(st, a, b);
  order(st, a, b);
  codeOf(st, a);
  length(st, a);
  value(st, a);
  thousandthsOf(st, a);
  fieldCount(st, a, n);
  find(st, a, n, b);
  check(st, freeBefore);
  // The unary + turns each captureless lambda into a plain function pointer, so all of them share
  // one type and the braced list deduces to a std::initializer_list of that type; each adapter
  // takes all five arguments and ignores the ones its operation does not use.
  const auto textOps = {
      +[](StringState& s, EngineString& x, EngineString&, EngineString&, int32_t i, int32_t j) {
        return &mid(s, x, i, j);
      },
      +[](StringState& s, EngineString& x, EngineString&, EngineString&, int32_t i, int32_t) {
        return &left(s, x, i);
      },
      +[](StringState& s, EngineString& x, EngineString&, EngineString&, int32_t i, int32_t) {
        return &right(s, x, i);
      },
      +[](StringState& s, EngineString& x, EngineString&, EngineString&, int32_t i, int32_t) {
        return &allButLast(s, x, i);
      },
      +[](StringState& s, EngineString& x, EngineString&, EngineString&, int32_t i, int32_t) {
        return &allButFirst(s, x, i);
      },
      +[](StringState& s, EngineString& x, EngineString&, EngineString&, int32_t i, int32_t j) {
        return &field(s, x, i, j);
      },
      +[](StringState& s, EngineString& x, EngineString& y, EngineString&, int32_t i, int32_t j) {
        return &setField(s, x, i, j, y);
      },
      +[](StringState& s, EngineString& x, EngineString& y, EngineString& z, int32_t, int32_t) {
        return &replace(s, x, y, z);
      },
      +[](StringState& s, EngineString& x, EngineString&, EngineString&, int32_t, int32_t) {
        return &upper(s, x);
      },
      +[](StringState& s, EngineString& x, EngineString&, EngineString&, int32_t, int32_t) {
        return &lower(s, x);
      },
      +[](StringState& s, EngineString& x, EngineString&, EngineString&, int32_t, int32_t) {
        return &trim(s, x);
      },
      +[](StringState& s, EngineString& x, EngineString&, EngineString&, int32_t, int32_t) {
        return &maskQuoted(s, x);
      },
      +[](StringState& s, EngineString&, EngineString&, EngineString&, int32_t i, int32_t) {
        return &number(s, i);
      },
      +[](StringState& s, EngineString&, EngineString&, EngineString&, int32_t i, int32_t) {
        return &thousandthsText(s, i);
      },
  };
  for (auto op : textOps) {
    op(st, a, b, c, n, m);
    check(st, freeBefore);
    // The same operation fed its own result exercises the aliasing paths.
    op(st, st.result, st.result, c, m, n);
    check(st, freeBefore);
  }
  return 0;
}
