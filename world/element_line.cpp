/*
 * Reads and edits '|'-separated element lines and the '/'- or 'x'-separated sub-fields inside
 * them. Text values are parsed into integer thousandths, then scaled into record units picked by
 * field number and kind. The reverse path formats record values back into text for writing.
 * setLineField rebuilds the whole line with the same sub-field replacement and keeps the change
 * only if the result fits an engine string.
 */
#include "world/element_line.h"

#include <algorithm>

#include "core/text_library.h"
#include "world/element_kinds.h"
#include "world/units.h"

namespace quarn {

EngineString& lineField(StringState& st, const EngineString& line, int32_t n) {
  return field(st, line, n, kFieldSeparator);
}

std::string lineFieldText(StringState& st, const EngineString& line, int32_t n) {
  return lineField(st, line, n).str();
}

std::string withSubField(std::string_view text, int32_t k, char separator, std::string_view value) {
  // A k below 1 returns the text unchanged.
  if (k < 1) return std::string(text);
  // Start and end of sub-field k; missing ones are added as empty.
  size_t start = 0;
  int32_t missing = 0;
  for (int32_t i = 1; i < k; ++i) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      // Missing sub-fields are padded as empty: "a/b" with k = 4 and value "x" becomes "a/b//x",
      // while "0/1" with k = 2 and value "3" becomes "0/3".
      missing = k - i;
      start = text.size();
      break;
    }
    start = at + 1;
  }
  size_t end = missing > 0 ? text.size() : std::min(text.find(separator, start), text.size());
  std::string rebuilt(text.substr(0, start));
  rebuilt.append(static_cast<size_t>(missing), separator);
  rebuilt += value;
  rebuilt += text.substr(end);
  return rebuilt;
}

bool setLineField(StringState&, EngineString& line, int32_t n, std::string_view value) {
  if (n < 1) return false;
  std::string rebuilt = withSubField(line.view(), n, static_cast<char>(kFieldSeparator), value);
  // If the result is too long, the line is left untouched and false is returned.
  if (rebuilt.size() > static_cast<size_t>(kEngineStringCapacity)) return false;
  assign(line, rebuilt);
  return true;
}

int32_t lineFieldCount(StringState& st, const EngineString& line) {
  return fieldCount(st, line, kFieldSeparator);
}

std::string subField(std::string_view text, int32_t k, char separator) {
  // Sub-fields are 1-based; asking for one before the first or past the last gives an empty
  // string.
  if (k < 1) return {};
  for (int32_t i = 1; i < k; ++i) {
    size_t at = text.find(separator);
    if (at == std::string_view::npos) return {};
    text.remove_prefix(at + 1);
  }
  return std::string(text.substr(0, text.find(separator)));
}

int32_t subFieldCount(std::string_view text, char separator) {
  // The count is separators + 1, so "a//b" gives 3 and empty text gives 0.
  if (text.empty()) return 0;
  int32_t n = 1;
  for (char c : text) n += c == separator ? 1 : 0;
  return n;
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int64_t thousandthsOfText(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && v[i] == ' ') ++i;
  bool negative = i < v.size() && v[i] == '-';
  if (negative) ++i;
  // Unsigned so that absurdly long digit runs wrap instead of overflowing.
  uint64_t whole = 0;
  for (; i < v.size() && isDigit(v[i]); ++i) whole = whole * 10u + static_cast<uint64_t>(v[i] - '0');
  uint64_t magnitude = whole * 1000u;
  if (i < v.size() && v[i] == '.') {
    ++i;
    // Only three decimals count and the rest are truncated: "-1.2345" gives -1234.
    for (uint64_t scale = 100; i < v.size() && isDigit(v[i]) && scale > 0; ++i, scale /= 10) {
      magnitude += static_cast<uint64_t>(v[i] - '0') * scale;
    }
  }
  auto result = static_cast<int64_t>(magnitude);
  return negative ? -result : result;
}

bool isNumericText(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && v[i] == ' ') ++i;
  // Blank text counts as numeric; otherwise at least one digit is needed, only spaces may follow,
  // and "-" alone fails while ".5" passes.
  if (i == v.size()) return true;
  if (v[i] == '-') ++i;
  size_t digits = 0;
  for (; i < v.size() && isDigit(v[i]); ++i) ++digits;
  if (i < v.size() && v[i] == '.') {
    ++i;
    for (; i < v.size() && isDigit(v[i]); ++i) ++digits;
  }
  while (i < v.size() && v[i] == ' ') ++i;
  return digits > 0 && i == v.size();
}

FieldUnit fieldUnit(int32_t projectKind, int32_t n) {
  // Sprites and counters read every field from position through scale as whole numbers; this check
  // must come before the range checks below.
  if (usesPlainIntegers(projectKind) && n >= line_field::kPositionX && n <= line_field::kScaleZ) {
    return FieldUnit::Plain;
  }
  if (n >= line_field::kPositionX && n < line_field::kRotationX) return FieldUnit::Length;
  if (n >= line_field::kRotationX && n < line_field::kVelocityX) return FieldUnit::Angle;
  if (n >= line_field::kVelocityX && n < line_field::kSpinX) return FieldUnit::Velocity;
  if (n >= line_field::kSpinX && n < line_field::kCredits) return FieldUnit::Spin;
  if (n == line_field::kRadius) return FieldUnit::Radius;
  if (n >= line_field::kScaleX && n <= line_field::kScaleZ) return FieldUnit::Thousandths;
  return FieldUnit::Integer;
}

int32_t recordValueOfText(std::string_view text, FieldUnit unit) {
  int64_t t = thousandthsOfText(text);
  switch (unit) {
    case FieldUnit::Length:
      // With t in thousandths, length "1.5" gives 1500 × 512 = 768000, angle "90" gives 46080 and
      // spin "10" gives 1024; each division truncates toward zero.
      return wrap32(t * 512);
    case FieldUnit::Angle:
      return wrap32(t * 512 / 1000);
    case FieldUnit::Velocity:
      return wrap32(t * kVelocityPerMetrePerSecond / 1000);
    case FieldUnit::Spin:
      return wrap32(t * 1024 / 10000);
    case FieldUnit::Radius:
      return wrap32(t < 0 ? -t : t);
    case FieldUnit::Thousandths:
      return wrap32(t);
    case FieldUnit::Integer:
    case FieldUnit::Plain:
      // Integer fields drop their fraction: "12.9" gives 12.
      return wrap32(t / 1000);
  }
  return 0;
}

int32_t fieldRecordValue(StringState& st, const EngineString& line, int32_t projectKind, int32_t n) {
  return recordValueOfText(lineField(st, line, n).view(), fieldUnit(projectKind, n));
}

// This is the inverse of recordValueOfText, so a value written and read back can lose the
// precision below a thousandth.
std::string fieldTextOfRecord(StringState& st, int32_t value, FieldUnit unit) {
  switch (unit) {
    case FieldUnit::Length:
      return thousandthsText(st, lengthToThousandths(value)).str();
    case FieldUnit::Angle:
      return thousandthsText(st, angleToThousandths(value)).str();
    case FieldUnit::Velocity:
      return thousandthsText(st, velocityToThousandths(value)).str();
    case FieldUnit::Spin:
      return thousandthsText(st, spinToThousandths(value)).str();
    case FieldUnit::Radius:
    case FieldUnit::Thousandths:
      return thousandthsText(st, value).str();
    case FieldUnit::Integer:
    case FieldUnit::Plain:
      return number(st, value).str();
  }
  return {};
}

bool setFieldFromRecord(StringState& st, EngineString& line, int32_t projectKind, int32_t n, int32_t value) {
  return setLineField(st, line, n, fieldTextOfRecord(st, value, fieldUnit(projectKind, n)));
}

int32_t lineKind(StringState& st, const EngineString& line) {
  std::string text = lineFieldText(st, line, line_field::kKind);
  // Empty or non-numeric text gives -1; a field of spaces alone passes both checks and reads as
  // kind 0.
  if (text.empty() || !isNumericText(text)) return -1;
  return recordValueOfText(text, FieldUnit::Integer);
}

std::string defaultCameraLine(std::string_view baseDirectory) {
  std::string line = "Camera|";
  // The base directory is inserted as-is before "cameras/", so it must end with its own separator.
  line += baseDirectory;
  line +=
      "cameras/default_.03d|./sounds/"
      "null_.wav|-|0|0|0|0|0|0|0.000|0|0.000|0|0|0|0.000|0.000|0.000|0|0|0|0.000|"
      "0.000|0.000|0|0|0|0|0|1|0|1|0|1/1/2/1020|0|160/120/479/359/0/20&40/7|0/1|4096/2/50/0|14815378";
  return line;
}

}  // namespace quarn
