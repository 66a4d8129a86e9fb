#pragma once
// The engine's text library: small operations over EngineStrings.
//
// Every operation that yields text writes it into the shared `st.result` and returns that
// string; the caller copies it out before the next operation overwrites it. Integer answers
// are returned and, where brain code or the run-mode readers read them back, also left in
// `st.lastResult`.
//
// Every string argument is cloned onto the string stack on entry (in argument order; the
// clones are released in reverse order on return). An operation therefore never changes its
// caller's strings, and passing the same string twice, or passing `st.result` itself, is
// safe. The stack's free space is the same before and after every call.
//
// Positions count from 1. Results never exceed the 2044-character capacity: anything longer
// is cut. Lengths, positions and counts may be any 32-bit value; out-of-range ones never
// reach outside a string.
//
// A separator or character code is the low byte of its argument; a separator whose low
// byte is 0 means "no separator".

#include <cstdint>

#include "core/engine_string.h"
#include "core/string_state.h"

namespace quarn {

// 0 when equal; length(a) - length(b) when the lengths differ; 1 when equally long strings
// differ. Also left in lastResult.
int32_t compare(StringState& st, const EngineString& a, const EngineString& b);

// Sort order: 1 when a sorts after b, 0 when equal, -1 when before. Letters compare without
// case, every other byte as an unsigned value; a proper prefix sorts first. lastResult is
// left alone so that sorting does not disturb it.
int32_t order(StringState& st, const EngineString& a, const EngineString& b);

// A one-character string holding the low byte of code.
EngineString& character(StringState& st, int32_t code);

// Code (0..255) of the first character, 0 for an empty s. Also in lastResult.
int32_t codeOf(StringState& st, const EngineString& s);

// Also in lastResult.
int32_t length(StringState& st, const EngineString& s);

// Decimal text of n, "-" for negatives.
EngineString& number(StringState& st, int32_t n);

// Exactly 8 upper-case hexadecimal digits of n as an unsigned word.
EngineString& hex(StringState& st, int32_t n);

// Leading spaces, an optional "-", then decimal digits up to the first other character; any
// other first character (a "+" too) gives 0. Digits beyond 32 bits wrap around, as a 32-bit
// accumulator would. Also in lastResult.
int32_t value(StringState& st, const EngineString& s);

// Letters changed case; a tab becomes a space.
EngineString& upper(StringState& st, const EngineString& s);
EngineString& lower(StringState& st, const EngineString& s);

// Leading and trailing spaces and tabs removed.
EngineString& trim(StringState& st, const EngineString& s);

// Up to count characters from start (start below 1 counts as 1); empty when count <= 0 or
// start lies past the end.
EngineString& mid(StringState& st, const EngineString& s, int32_t start, int32_t count);
EngineString& left(StringState& st, const EngineString& s, int32_t n);
EngineString& right(StringState& st, const EngineString& s, int32_t n);
EngineString& allButLast(StringState& st, const EngineString& s, int32_t n);
EngineString& allButFirst(StringState& st, const EngineString& s, int32_t n);

// Field n (from 1) of s; empty when n < 1, the separator is 0 or s has fewer than n fields.
EngineString& field(StringState& st, const EngineString& s, int32_t n, int32_t separator);

// s with field n replaced by fieldValue, separators appended until field n exists. With
// n < 1 or a separator 0 the result is s unchanged.
EngineString& setField(StringState& st, const EngineString& s, int32_t n, int32_t separator,
                       const EngineString& fieldValue);

// Separators in s plus 1; 0 for an empty s or a separator 0. Also in lastResult.
int32_t fieldCount(StringState& st, const EngineString& s, int32_t separator);

// Position of the first occurrence of pattern at or after start; 0 when there is none, the
// pattern is empty, start is outside 1..length, or the pattern cannot fit. Also in lastResult.
int32_t find(StringState& st, const EngineString& s, int32_t start, const EngineString& pattern);

// Replaces every non-overlapping occurrence of st.findPattern in s, scanning left to right,
// by st.replacement. An empty pattern leaves s unchanged.
EngineString& replaceWithPatterns(StringState& st, const EngineString& s);

// Stores pattern and replacement into st.findPattern and st.replacement (where they stay
// afterwards, as the brain instructions expect) and then does replaceWithPatterns.
EngineString& replace(StringState& st, const EngineString& s, const EngineString& pattern,
                      const EngineString& replacement);

// Every character between a pair of double quotes becomes "."; the quotes stay. A final
// quote without a partner is left as it is, and so is the text after it.
EngineString& maskQuoted(StringState& st, const EngineString& s);

// A decimal text read as thousandths: the integer part (read as by value) followed by the
// first three fraction digits, padded with zeros ("1.5" gives 1500, "-0.25" gives -250, "3"
// gives 3000). Fraction digits end at the first non-digit. Wraps around like value. Also in
// lastResult.
int32_t thousandthsOf(StringState& st, const EngineString& s);

// n / 1000 as decimal text with exactly three fraction digits ("1.500", "-0.250").
EngineString& thousandthsText(StringState& st, int32_t n);

}  // namespace quarn
