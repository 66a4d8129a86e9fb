/*
 * Implements the engine's text operations over fixed-capacity EngineStrings. Each operation reads
 * its string arguments through ArgClone on the string stack. It then builds its answer with a
 * Writer into the shared Result string, stopping silently at kEngineStringCapacity. Positions
 * count from 1. Integer answers are also left in lastResult, except those of order.
 */
#include "core/text_library.h"

#include <algorithm>
#include <string_view>

namespace quarn {

namespace {

// Builds a text in an EngineString, dropping everything beyond the capacity.
class Writer {
 public:
  // Constructing a Writer empties its string at once, so anything that must read the old content
  // of that string has to be taken first.
  explicit Writer(EngineString& out) : out_(out) { out_.length = 0; }

  void put(char c) {
    if (out_.length < kEngineStringCapacity) out_.chars[out_.length++] = c;
  }
  void put(std::string_view text) {
    // Copies only what still fits: with 3 characters of room, put("hello") adds "hel" and drops
    // the rest.
    auto room = static_cast<size_t>(kEngineStringCapacity - out_.length);
    size_t n = std::min(text.size(), room);
    std::copy_n(text.data(), n, out_.chars + out_.length);
    out_.length += static_cast<int32_t>(n);
  }
  bool full() const { return out_.length >= kEngineStringCapacity; }
  EngineString& done() { return out_; }

 private:
  EngineString& out_;
};

EngineString& setResult(StringState& st, std::string_view text) {
  Writer w(st.result);
  w.put(text);
  return w.done();
}

// Only the low byte counts: 300 (0x12C) gives ','. A low byte of 0 means no separator, which
// field, setField and fieldCount each treat as a special case.
char separatorChar(int32_t separator) { return static_cast<char>(separator & 0xFF); }

// Positions and counts arrive as any 32-bit values and are combined (length - n + 1 and the
// like), so the arithmetic is done in 64 bits.
std::string_view midView(std::string_view s, int64_t start, int64_t count) {
  auto len = static_cast<int64_t>(s.size());
  // A start below 1 is moved to 1 without shortening count, so mid("abcde", -5, 2) gives "ab".
  if (start < 1) start = 1;
  if (count <= 0 || start > len) return {};
  // The count is clipped at the end of the string: start 4 and count 10 on "abcde" leave len -
  // start + 1 = 2 characters, "de".
  int64_t n = std::min(count, len - start + 1);
  return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(n));
}

// Start offset and size of field n (from 1); npos when there are fewer than n fields.
struct FieldSpan {
  size_t begin = std::string_view::npos;
  size_t size = 0;
};

// Skips n - 1 separators, and the field runs to the next separator or the end. In "a,,b" with ',',
// field 2 is the empty span at offset 2, field 3 is "b" and field 4 is npos.
FieldSpan locateField(std::string_view s, int32_t n, char sep) {
  size_t begin = 0;
  for (int32_t i = 1; i < n; ++i) {
    size_t next = s.find(sep, begin);
    if (next == std::string_view::npos) return {};
    begin = next + 1;
  }
  size_t end = s.find(sep, begin);
  if (end == std::string_view::npos) end = s.size();
  return {begin, end - begin};
}

unsigned char foldLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Leading spaces and an optional "-": the common start of value and thousandthsOf.
struct SignedStart {
  size_t pos;
  bool negative;
};

// Only the space character is skipped, not tabs, and only '-' is a sign: " -7" reads as -7, while
// "+7" stops at the '+' and reads 0.
SignedStart readSign(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = i < s.size() && s[i] == '-';
  if (negative) ++i;
  return {i, negative};
}

// Accumulates in an unsigned word so that long digit runs wrap around instead of overflowing.
uint32_t readDigits(std::string_view s, size_t& i) {
  uint32_t acc = 0;
  // Wraps modulo 2^32: "4294967297" reads as 1.
  for (; i < s.size() && isDigit(s[i]); ++i) acc = acc * 10u + static_cast<uint32_t>(s[i] - '0');
  return acc;
}

// Negating in unsigned arithmetic and converting modulo 2^32 turns a magnitude of 2147483648 into
// INT32_MIN without signed overflow.
int32_t applySign(uint32_t magnitude, bool negative) {
  return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

// Decimal digits of a magnitude up to 2^31, most significant first.
std::string_view decimalDigits(uint64_t magnitude, char (&buffer)[24]) {
  // Fills the buffer backwards from its end, so the view starts at the most significant digit; the
  // do-while still writes "0" for zero.
  char* end = buffer + sizeof buffer;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return {p, static_cast<size_t>(end - p)};
}

// Tabs become spaces in both directions, only ASCII letters change case, and every other byte
// passes through.
EngineString& changeCase(StringState& st, const EngineString& s, bool toUpper) {
  ArgClone a(st.stack, s);
  Writer w(st.result);
  for (char c : a->view()) {
    if (c == '\t') {
      c = ' ';
    } else if (toUpper && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
    } else if (!toUpper && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
    w.put(c);
  }
  return w.done();
}

EngineString& midResult(StringState& st, const EngineString& s, int64_t start, int64_t count) {
  ArgClone a(st.stack, s);
  return setResult(st, midView(a->view(), start, count));
}

// The length as a signed 64-bit value, so that right and allButLast can subtract n without
// unsigned wrap.
int64_t clampedLength(const EngineString& s) { return static_cast<int64_t>(s.view().size()); }

}  // namespace

// Not an ordering. Strings of different lengths answer the length difference (5 minus 3 gives 2),
// and equal lengths answer 1 when any byte differs, so only 0 means equal.
int32_t compare(StringState& st, const EngineString& a, const EngineString& b) {
  ArgClone ca(st.stack, a);
  ArgClone cb(st.stack, b);
  std::string_view x = ca->view();
  std::string_view y = cb->view();
  int32_t answer = 0;
  if (x.size() != y.size()) {
    answer = static_cast<int32_t>(x.size()) - static_cast<int32_t>(y.size());
  } else if (x != y) {
    answer = 1;
  }
  st.lastResult = answer;
  return answer;
}

// Case-insensitive over ASCII letters only, with bytes compared unsigned, and a proper prefix
// sorts first. Answers -1, 0 or 1 and, unlike compare, leaves lastResult as it was.
int32_t order(StringState& st, const EngineString& a, const EngineString& b) {
  ArgClone ca(st.stack, a);
  ArgClone cb(st.stack, b);
  std::string_view x = ca->view();
  std::string_view y = cb->view();
  size_t common = std::min(x.size(), y.size());
  for (size_t i = 0; i < common; ++i) {
    unsigned char p = foldLetter(static_cast<unsigned char>(x[i]));
    unsigned char q = foldLetter(static_cast<unsigned char>(y[i]));
    if (p != q) return p < q ? -1 : 1;
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

EngineString& character(StringState& st, int32_t code) {
  Writer w(st.result);
  // Only the low byte of the code is kept: 321 (0x141) gives 'A'.
  w.put(static_cast<char>(code & 0xFF));
  return w.done();
}

int32_t codeOf(StringState& st, const EngineString& s) {
  ArgClone a(st.stack, s);
  std::string_view v = a->view();
  // The unsigned char cast makes bytes above 127 answer 128..255 rather than negative values.
  st.lastResult = v.empty() ? 0 : static_cast<unsigned char>(v[0]);
  return st.lastResult;
}

int32_t length(StringState& st, const EngineString& s) {
  ArgClone a(st.stack, s);
  st.lastResult = static_cast<int32_t>(a->view().size());
  return st.lastResult;
}

EngineString& number(StringState& st, int32_t n) {
  char buffer[24];
  // Widening to 64 bits lets INT32_MIN be negated: -2147483648 becomes the magnitude 2147483648
  // and is printed after a '-'.
  int64_t wide = n;
  Writer w(st.result);
  if (wide < 0) w.put('-');
  w.put(decimalDigits(static_cast<uint64_t>(wide < 0 ? -wide : wide), buffer));
  return w.done();
}

EngineString& hex(StringState& st, int32_t n) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto u = static_cast<uint32_t>(n);
  Writer w(st.result);
  // Always eight upper-case digits, zero-padded, from the top nibble down: -1 gives "FFFFFFFF" and
  // 255 gives "000000FF".
  for (int shift = 28; shift >= 0; shift -= 4) w.put(kDigits[(u >> shift) & 0xF]);
  return w.done();
}

int32_t value(StringState& st, const EngineString& s) {
  ArgClone a(st.stack, s);
  std::string_view v = a->view();
  SignedStart start = readSign(v);
  size_t i = start.pos;
  st.lastResult = applySign(readDigits(v, i), start.negative);
  return st.lastResult;
}

EngineString& upper(StringState& st, const EngineString& s) { return changeCase(st, s, true); }

EngineString& lower(StringState& st, const EngineString& s) { return changeCase(st, s, false); }

EngineString& trim(StringState& st, const EngineString& s) {
  ArgClone a(st.stack, s);
  std::string_view v = a->view();
  // Only spaces and tabs are trimmed, so a string holding nothing else gives an empty Result.
  size_t first = v.find_first_not_of(" \t");
  if (first == std::string_view::npos) return setResult(st, {});
  size_t last = v.find_last_not_of(" \t");
  return setResult(st, v.substr(first, last - first + 1));
}

EngineString& mid(StringState& st, const EngineString& s, int32_t start, int32_t count) {
  return midResult(st, s, start, count);
}

EngineString& left(StringState& st, const EngineString& s, int32_t n) { return midResult(st, s, 1, n); }

// The start is length - n + 1, so right("abcde", 2) starts at 4 and gives "de". An n beyond the
// length gives a start below 1, which midView lifts to 1 while keeping count n, so the whole
// string comes back.
EngineString& right(StringState& st, const EngineString& s, int32_t n) {
  return midResult(st, s, clampedLength(s) - n + 1, n);
}

// Keeps length - n characters from the start: allButLast("abcde", 2) is "abc", and an n equal to
// or greater than the length gives an empty Result.
EngineString& allButLast(StringState& st, const EngineString& s, int32_t n) {
  return midResult(st, s, 1, clampedLength(s) - n);
}

// The start n + 1 is widened first so that INT32_MAX + 1 cannot overflow; allButFirst("abcde", 2)
// starts at 3 and gives "cde".
EngineString& allButFirst(StringState& st, const EngineString& s, int32_t n) {
  return midResult(st, s, static_cast<int64_t>(n) + 1, clampedLength(s) - n);
}

EngineString& field(StringState& st, const EngineString& s, int32_t n, int32_t separator) {
  ArgClone a(st.stack, s);
  char sep = separatorChar(separator);
  std::string_view v = a->view();
  // A field number below 1, a separator whose low byte is 0, or an empty string gives an empty
  // Result.
  if (n < 1 || sep == 0 || v.empty()) return setResult(st, {});
  FieldSpan span = locateField(v, n, sep);
  if (span.begin == std::string_view::npos) return setResult(st, {});
  return setResult(st, v.substr(span.begin, span.size));
}

EngineString& setField(StringState& st, const EngineString& s, int32_t n, int32_t separator,
                       const EngineString& fieldValue) {
  ArgClone a(st.stack, s);
  ArgClone val(st.stack, fieldValue);
  char sep = separatorChar(separator);
  std::string_view v = a->view();
  Writer w(st.result);
  // Without a usable field number or separator the string comes back unchanged.
  if (n < 1 || sep == 0) {
    w.put(v);
    return w.done();
  }
  FieldSpan span = locateField(v, n, sep);
  if (span.begin != std::string_view::npos) {
    // Writes the text before field n, then the new value, then everything from the separator after
    // the old field onward, so every other field keeps its place.
    w.put(v.substr(0, span.begin));
    w.put(val->view());
    w.put(v.substr(span.begin + span.size));
    return w.done();
  }
  // Too few fields: pad with separators until field n exists. The writer stops at the
  // capacity, so a huge n ends the loop there rather than after n rounds.
  w.put(v);
  // Example: setField("a,b", 4, ',', "x") counts 2 fields, adds two separators and gives "a,b,,x".
  // An empty string counts as one field, so field 3 of "" becomes ",,x".
  int64_t fields = std::count(v.begin(), v.end(), sep) + 1;
  for (; fields < n && !w.full(); ++fields) w.put(sep);
  w.put(val->view());
  return w.done();
}

int32_t fieldCount(StringState& st, const EngineString& s, int32_t separator) {
  ArgClone a(st.stack, s);
  char sep = separatorChar(separator);
  std::string_view v = a->view();
  // An empty string counts as 0 fields, but "," counts as 2 empty fields.
  st.lastResult = (v.empty() || sep == 0) ? 0 : static_cast<int32_t>(std::count(v.begin(), v.end(), sep)) + 1;
  return st.lastResult;
}

int32_t find(StringState& st, const EngineString& s, int32_t start, const EngineString& pattern) {
  ArgClone a(st.stack, s);
  ArgClone p(st.stack, pattern);
  std::string_view v = a->view();
  std::string_view pat = p->view();
  int32_t answer = 0;
  // The start must lie within the string. An empty pattern, a start below 1 or past the end, or no
  // match answers 0; otherwise the answer is 1-based, so find("abcabc", 3, "bc") is 5.
  if (!pat.empty() && start >= 1 && static_cast<size_t>(start) <= v.size()) {
    size_t at = v.find(pat, static_cast<size_t>(start - 1));
    if (at != std::string_view::npos) answer = static_cast<int32_t>(at) + 1;
  }
  st.lastResult = answer;
  return answer;
}

EngineString& replaceWithPatterns(StringState& st, const EngineString& s) {
  ArgClone a(st.stack, s);
  std::string_view v = a->view();
  // Uses the patterns held in findPattern and replacement; an empty find pattern copies the string
  // unchanged.
  std::string_view pat = st.findPattern.view();
  std::string_view with = st.replacement.view();
  Writer w(st.result);
  if (pat.empty()) {
    w.put(v);
    return w.done();
  }
  size_t from = 0;
  while (!w.full()) {
    size_t at = v.find(pat, from);
    if (at == std::string_view::npos) break;
    w.put(v.substr(from, at - from));
    w.put(with);
    // Matches never overlap and replaced text is never searched again: replacing "aa" by "a" in
    // "aaaa" gives "aa".
    from = at + pat.size();
  }
  w.put(v.substr(std::min(from, v.size())));
  return w.done();
}

EngineString& replace(StringState& st, const EngineString& s, const EngineString& pattern,
                      const EngineString& replacement) {
  ArgClone a(st.stack, s);
  ArgClone p(st.stack, pattern);
  ArgClone r(st.stack, replacement);
  // The patterns are stored in the shared strings before the replacement runs, so they stay set
  // afterwards for replaceWithPatterns.
  assign(st.findPattern, *p);
  assign(st.replacement, *r);
  return replaceWithPatterns(st, *a);
}

// Every character between a pair of double quotes becomes '.', and the quotes stay, so positions
// are kept: a"bc"d becomes a".."d. A last quote without a partner, and everything after it, is
// copied unchanged.
EngineString& maskQuoted(StringState& st, const EngineString& s) {
  ArgClone a(st.stack, s);
  std::string_view v = a->view();
  Writer w(st.result);
  size_t i = 0;
  while (i < v.size()) {
    size_t open = v.find('"', i);
    size_t close = open == std::string_view::npos ? open : v.find('"', open + 1);
    if (close == std::string_view::npos) break;
    w.put(v.substr(i, open + 1 - i));
    for (size_t k = open + 1; k < close; ++k) w.put('.');
    w.put('"');
    i = close + 1;
  }
  w.put(v.substr(std::min(i, v.size())));
  return w.done();
}

int32_t thousandthsOf(StringState& st, const EngineString& s) {
  ArgClone a(st.stack, s);
  std::string_view v = a->view();
  SignedStart start = readSign(v);
  size_t i = start.pos;
  // The integer part is scaled by 1000, and up to three fraction digits add 100, 10 and 1 times
  // their value. Further digits are ignored, not rounded, so "-1.2345" reads as -1234.
  uint32_t magnitude = readDigits(v, i) * 1000u;
  if (i < v.size() && v[i] == '.') {
    ++i;
    uint32_t scale = 100;
    for (; i < v.size() && isDigit(v[i]) && scale > 0; ++i, scale /= 10) {
      magnitude += static_cast<uint32_t>(v[i] - '0') * scale;
    }
  }
  // The sign covers the whole number, so "-0.25" stays negative although its integer part is 0.
  st.lastResult = applySign(magnitude, start.negative);
  return st.lastResult;
}

// Prints n / 1000 with exactly three fraction digits: 1234 gives "1.234" and -5 gives "-0.005".
EngineString& thousandthsText(StringState& st, int32_t n) {
  int64_t wide = n;
  auto magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
  char buffer[24];
  Writer w(st.result);
  if (wide < 0) w.put('-');
  w.put(decimalDigits(magnitude / 1000, buffer));
  w.put('.');
  auto fraction = static_cast<uint32_t>(magnitude % 1000);
  w.put(static_cast<char>('0' + fraction / 100));
  w.put(static_cast<char>('0' + fraction / 10 % 10));
  w.put(static_cast<char>('0' + fraction % 10));
  return w.done();
}

}  // namespace quarn
