#pragma once
// Normalising a statement line for the reduction steps of the brain compiler.

#include <array>
#include <string>
#include <string_view>

namespace quarn {

// A source line made ready for analysis: the comment cut and the line trimmed (kept as
// written for string literals), then every character between a pair of double quotes turned
// into ".", letters lowered, tabs turned into spaces and stray control bytes that the
// normaliser reserves turned into "?".
void prepareLine(std::string_view stripped, std::string& out);

struct NormalisedLine {
  std::string text;
  std::array<char, 3> head{};  // the first three characters before spaces went ("if " test)
  size_t headSize = 0;

  bool startsWithIf() const { return headSize == 3 && head[0] == 'i' && head[1] == 'f' && head[2] == ' '; }
};

// Folds " and ", " or ", " xor " and the two-character comparisons into single characters,
// removes every space and marks unary minus (see brain_syntax.h). Returns false when the round
// and square brackets do not nest.
bool normaliseLine(std::string_view prepared, NormalisedLine& out);

}  // namespace quarn
