/*
 * Cleans a statement line in two passes. prepareLine masks quoted text and lowers case.
 * normaliseLine then folds word and comparison operators into single reserved characters, drops
 * spaces, marks unary minus and checks bracket nesting. Masking literals first keeps their
 * contents out of case folding, operator folding and the bracket check.
 */
#include "brain/compiler/line_normaliser.h"

#include <algorithm>

#include "brain/compiler/brain_syntax.h"

namespace quarn {

namespace bs = brain_syntax;

void prepareLine(std::string_view stripped, std::string& out) {
  out.assign(stripped);
  // Quotes pair from left to right; a last quote with no partner leaves the rest of the line
  // unmasked.
  size_t open = out.find('"');
  while (open != std::string::npos) {
    size_t close = out.find('"', open + 1);
    if (close == std::string::npos) break;
    for (size_t i = open + 1; i < close; ++i) out[i] = '.';
    open = out.find('"', close + 1);
  }
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (c == '\t') {
      c = ' ';
    } else if (bs::isReservedControl(c)) {
      c = '?';
    }
  }
}

namespace {

// Every non-overlapping occurrence of `from`, left to right, becomes `to`.
void replaceAll(std::string& s, std::string_view from, char to) {
  size_t at = s.find(from);
  if (at == std::string::npos) return;
  // The replacement is one character, never longer than `from`, so the string is compacted in
  // place with a write index that trails the read index.
  size_t write = at;
  size_t read = at;
  while (read < s.size()) {
    if (s.compare(read, from.size(), from) == 0) {
      s[write++] = to;
      read += from.size();
    } else {
      s[write++] = s[read++];
    }
  }
  s.resize(write);
}

bool followsUnaryPosition(char c) {
  switch (c) {
    case '=':
    case '<':
    case '>':
    case '/':
    case '*':
    case '-':
    case '+':
    case bs::kOr:
    case bs::kAnd:
    case bs::kXor:
    case '(':
    case '[':
    case ',':
      return true;
    default:
      return false;
  }
}

bool bracketsNest(std::string_view s) {
  std::string open;
  for (char c : s) {
    if (c == '(' || c == '[') {
      open += c;
    } else if (c == ')' || c == ']') {
      // A closer must match the most recent opener, so "([)]" fails, and so does an unclosed "(".
      if (open.empty() || open.back() != (c == ')' ? '(' : '[')) return false;
      open.pop_back();
    }
  }
  return open.empty();
}

}  // namespace

bool normaliseLine(std::string_view prepared, NormalisedLine& out) {
  std::string& s = out.text;
  s.assign(prepared);
  replaceAll(s, " and ", bs::kAnd);
  replaceAll(s, " or ", bs::kOr);
  replaceAll(s, " xor ", bs::kXor);

  // This is taken before spaces are removed, so startsWithIf can tell "if x" from a name such as
  // "ifx".
  out.headSize = std::min<size_t>(3, s.size());
  for (size_t i = 0; i < out.headSize; ++i) out.head[i] = s[i];

  size_t write = 0;
  for (char c : s) {
    if (c != ' ') s[write++] = c;
  }
  s.resize(write);

  // Starting at 1 means a leading "-" is never marked; in "a=-5" the "-" after "=" becomes the
  // unary mark.
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '-' && followsUnaryPosition(s[i - 1])) s[i] = bs::kUnaryMinus;
  }
  replaceAll(s, "#-", bs::kBackwardReference);

  if (s.find_first_of("<>") != std::string::npos) {
    replaceAll(s, "<=", bs::kLessOrEqual);
    replaceAll(s, "=<", bs::kLessOrEqual);
    replaceAll(s, ">=", bs::kGreaterOrEqual);
    replaceAll(s, "=>", bs::kGreaterOrEqual);
    replaceAll(s, "<>", bs::kNotEqual);
    replaceAll(s, "><", bs::kNotEqual);
  }
  return bracketsNest(s);
}

}  // namespace quarn
