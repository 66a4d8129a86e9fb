#pragma once
// Brain source text: lines, comments, declarations and the variable list.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// Longest line the compiler sees; the rest of a longer line is skipped.
inline constexpr size_t kMaxBrainLine = 2044;
// The variable list holds the "element" entry and at most 127 declarations.
inline constexpr int kMaxBrainVariables = 127;
inline constexpr int32_t kFirstVariableOffset = 1020;

// Lines of a brain file. Only the pair CR LF ends a line (a lone CR or LF is part of it), and
// the text after the last CR LF is one more line, even when it is empty.
class SourceLines {
 public:
  explicit SourceLines(std::string_view source) : rest_(source) {}
  // The next line, cut to kMaxBrainLine characters; false after the last one.
  bool next(std::string_view& line);

 private:
  std::string_view rest_;
  bool done_ = false;
};

// The line up to its first ";", without leading and trailing spaces and tabs.
std::string_view stripComment(std::string_view line);

// Lower-case copy of a line with tabs turned into spaces.
void lowerLine(std::string_view line, std::string& out);

// For a stripped, lower-cased line with tabs turned into spaces: -1 when it declares nothing;
// 0 for "var " + name; 1 to 6 when characters 5 to 8 are a type word ("ele ", "int ", "met ",
// "deg ", "vel ", "spi ").
int declarationType(std::string_view line);
// The declared name: the text after the prefix up to the first "=", trimmed.
std::string_view declarationName(std::string_view line, int type);

// A declaration line, read the one way that the compiler (its variable list and its pass over
// the statements) and the brain header (parameters, descriptions, signature) all share: the
// line cut at its first ";", trimmed, lower-cased and with tabs turned into spaces, then
// declarationType. Parameter i of the header and variable i + 1 of the compiler are the same
// cell only because both count exactly these lines.
struct Declaration {
  int type = 0;                  // 0 "var ", 1 to 6 the type words
  std::string_view name;         // after the prefix up to the first "=", trimmed
  std::string_view defaultText;  // after the first "=", trimmed; empty without one
};

// The declaration a raw brain line makes, if any. The views point into `scratch`.
std::optional<Declaration> readDeclaration(std::string_view line, std::string& scratch);

struct BrainVariable {
  int type = 0;
  std::string name;
  int32_t offset = 0;
};

// Entry 0 is "element" at offset 0; then the declarations in file order at 1020, 1016, ...
struct VariableList {
  std::vector<BrainVariable> entries;

  // Offset of the first variable with this name (entry 0 excluded), or -1.
  int32_t find(std::string_view name) const;
};

// The first pass over a brain: collects every declaration. Stops once 129 entries exist, so a
// list longer than 128 entries means too many declarations. Returns false in that case.
bool collectVariables(std::string_view source, VariableList& list);

}  // namespace quarn
