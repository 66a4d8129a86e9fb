/*
 * Turns single operand texts from a normalised line into Operand values. String literals are taken
 * from the context's source line into the string pool, and "element" forms become scaled element
 * references. "@k" temporaries are range-checked, names resolve through the context's variable
 * list, and anything else is parsed as a number. Numbers are read with wrapping 32-bit arithmetic,
 * and unit suffixes pass a thousandths value to the world unit conversions.
 */
#include "brain/compiler/operand_parser.h"

#include <string>

#include "brain/compiler/brain_syntax.h"
#include "world/units.h"

namespace quarn {

namespace {

using brain_syntax::kBackwardReference;
using brain_syntax::kUnaryMinus;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// Decimal digits as a 32-bit accumulator reads them: overlong numbers wrap around.
uint32_t digitsValue(std::string_view digits) {
  uint32_t v = 0;
  for (char c : digits) v = v * 10u + static_cast<uint32_t>(c - '0');
  return v;
}

int32_t signedWrap(bool negative, uint32_t magnitude) {
  // Negation happens in unsigned arithmetic before the cast, so a magnitude of 2147483648 with the
  // sign gives the lowest int32 without overflow.
  return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

// An optional "-" and the digits after it, up to the first other character.
int32_t decimalPrefix(std::string_view text) {
  bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  size_t n = 0;
  while (n < text.size() && isDigit(text[n])) ++n;
  return signedWrap(negative, digitsValue(text.substr(0, n)));
}

// "-"? digits ["." digits*], read as thousandths (1.5 -> 1500), then converted by the unit.
std::optional<int32_t> unitValue(std::string_view body, std::string_view unit) {
  bool negative = body.starts_with('-');
  if (negative) body.remove_prefix(1);
  size_t point = body.find('.');
  std::string_view whole = body.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
  // The whole part must not be empty, so ".5mt" is rejected, while "1.mt" (empty fraction) reads
  // as 1000 thousandths.
  if (!allDigits(whole) || (!fraction.empty() && !allDigits(fraction))) return std::nullopt;
  uint32_t thousandths = digitsValue(whole) * 1000u;
  uint32_t scale = 100;
  // Only three fraction digits count, weighted 100, 10 and 1: "1.2345" gives 1000 + 200 + 30 + 4 =
  // 1234, and the rest is dropped without rounding.
  for (size_t i = 0; i < 3 && i < fraction.size(); ++i, scale /= 10) {
    thousandths += static_cast<uint32_t>(fraction[i] - '0') * scale;
  }
  int32_t t = signedWrap(negative, thousandths);
  if (unit == "mt") return lengthFromThousandths(t);
  if (unit == "dg") return angleFromThousandths(t);
  if (unit == "ms") return velocityFromThousandths(t);
  return spinFromThousandths(t);  // "rm"
}

int hexDigit(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A text already known to be a number rather than a name (lower case).
std::optional<int32_t> numberValue(std::string_view text) {
  if (text.size() >= 2) {
    std::string_view unit = text.substr(text.size() - 2);
    if (unit == "mt" || unit == "dg" || unit == "ms" || unit == "rm") {
      return unitValue(text.substr(0, text.size() - 2), unit);
    }
  }
  // Hex digits are only read in lower case; "0x" alone gives 0, and extra digits wrap.
  if (text.starts_with("0x")) {
    uint32_t v = 0;
    for (char c : text.substr(2)) {
      int d = hexDigit(c);
      if (d < 0) return std::nullopt;
      v = v * 16u + static_cast<uint32_t>(d);
    }
    return static_cast<int32_t>(v);
  }
  bool negative = text.starts_with('-');
  std::string_view digits = text.substr(negative ? 1 : 0);
  if (!allDigits(digits)) return std::nullopt;
  return signedWrap(negative, digitsValue(digits));
}

// A text whose decimal prefix is 0 and that starts with neither "0" nor "-0" is a name.
bool isName(std::string_view text) {
  // "abc" and "-abc" are names, while "12", "-5", "0x1f" and "0" are not. Digits followed by
  // letters, such as "7up", are not names either, and they fail as numbers.
  return decimalPrefix(text) == 0 && !text.starts_with('0') && !text.starts_with("-0");
}

// "\n" becomes a line feed and "\0" a NUL; every other character stays.
void appendUnescaped(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash before any other character, or at the very end, is kept as it is.
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '0')) {
      out += text[i + 1] == 'n' ? '\n' : '\0';
      ++i;
    } else {
      out += text[i];
    }
  }
}

// Takes the first pair of quotes still on the source line and blanks it.
OperandStatus stringLiteral(CompileContext& context, Operand& out) {
  std::string& line = context.sourceLine;
  // The operand text only marks where a literal stands; its real characters are read from the
  // context's source line.
  size_t open = line.find('"');
  size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
  if (close == std::string::npos) return OperandStatus::Unknown;
  std::string_view content = std::string_view(line).substr(open + 1, close - open - 1);
  std::string text;
  text.reserve(content.size() + context.baseDirectory.size());
  // A leading ".\" stands for the program folder, written with backslashes as brains expect;
  // the folder itself is never unescaped.
  if (content.starts_with(".\\")) {
    // With a base folder of "a/b/", ".\x.dat" becomes "a\b\x.dat".
    for (char c : context.baseDirectory) text += c == '/' ? '\\' : c;
    content.remove_prefix(2);
  }
  appendUnescaped(content, text);
  // Blanking both quotes lets the next literal on the same line find the following pair, so
  // literals are taken in order.
  line[open] = ' ';
  line[close] = ' ';
  uint32_t address = poolAppend(*context.memory, *context.pool, text);
  if (address == 0) {
    context.fail("String pool is full!");
    return OperandStatus::Failed;
  }
  out = {OperandKind::String, static_cast<int32_t>(address), false};
  return OperandStatus::Ok;
}

OperandStatus elementReference(std::string_view rest, Operand& out) {
  uint32_t n = 0;
  bool backward = false;
  if (!rest.empty()) {
    // "element#3" gives 3072 and a backward reference to 2 gives -2048. "element#0", "element#"
    // and any other suffix are unknown, while a backward reference to 0 is allowed.
    if (!allDigits(rest.substr(1))) return OperandStatus::Unknown;
    n = digitsValue(rest.substr(1));
    if (rest[0] == kBackwardReference) {
      backward = true;
    } else if (rest[0] != '#' || n == 0) {
      return OperandStatus::Unknown;
    }
  }
  out = {OperandKind::ElementReference, signedWrap(backward, n * 1024u), false};
  return OperandStatus::Ok;
}

}  // namespace

std::optional<int32_t> numericOperandValue(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Lowering first lets "0XFF" and "2MT" parse; a name yields nothing, whether or not it is
  // declared.
  if (lowered.empty() || isName(lowered)) return std::nullopt;
  return numberValue(lowered);
}

OperandStatus classifyOperand(CompileContext& context, std::string_view text, Operand& out) {
  if (text.empty()) return OperandStatus::Unknown;
  if (text[0] == '"') return stringLiteral(context, out);
  bool negated = text[0] == kUnaryMinus;
  if (negated) text.remove_prefix(1);

  // "element" followed directly by "(" is not a reference and goes on to the name check.
  if (text.starts_with("element") && (text.size() == 7 || text[7] != '(')) {
    return elementReference(text.substr(7), out);
  }
  if (text.starts_with('@')) {
    std::string_view digits = text.substr(1);
    // The length limit is checked before the range test, so a long digit string cannot wrap around
    // into range.
    if (!allDigits(digits) || digits.size() > 4 || digitsValue(digits) >= kMaxTemporaries) {
      return OperandStatus::Unknown;
    }
    out = {OperandKind::Temporary, static_cast<int32_t>(digitsValue(digits)), negated};
    return OperandStatus::Ok;
  }
  if (isName(text)) {
    int32_t offset = context.variables->find(text);
    if (offset < 0) return OperandStatus::Unknown;
    out = {OperandKind::Variable, offset, negated};
    return OperandStatus::Ok;
  }
  std::optional<int32_t> v = numberValue(text);
  if (!v) return OperandStatus::Unknown;
  // A unary minus is folded into the constant itself, so "5" under a unary minus becomes -5 with
  // negation off.
  out = {OperandKind::Constant, negated ? signedWrap(true, static_cast<uint32_t>(*v)) : *v, false};
  return OperandStatus::Ok;
}

}  // namespace quarn
