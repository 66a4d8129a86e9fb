/*
 * Converts the "/"-separated parameter field of an element line to and from lists of
 * ElementParameter, and turns each parameter into a 32-bit word written into an ElementRecord.
 * Every reader goes through elementParameters, which parses the whole field again on each call, so
 * the editor accessors and applyElementParameters always see the text as it is stored at that
 * moment. Writers rebuild the full text with formatParameterRecord and pass it to setLineField.
 * storeElementParameters keeps dropping trailing parameters until the line accepts the text.
 */
#include "brain/compiler/element_parameters.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "brain/compiler/operand_parser.h"
#include "world/element_handle.h"
#include "world/element_line.h"

namespace quarn {

namespace {

constexpr char kSubFieldSeparator = '/';
constexpr int32_t kLocalsStart = 768;
constexpr int32_t kOldOffsetLimit = 255;

// Strips spaces and tabs from both ends. An empty or all-blank view gives an empty view.
std::string_view trimmed(std::string_view s) {
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// Leading spaces, an optional "-", then digits up to the first other character; longer
// numbers wrap around as a 32-bit accumulator would.
int32_t decimalValue(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = i < s.size() && s[i] == '-';
  if (negative) ++i;
  uint32_t v = 0;
  // Accumulating in uint32_t makes overflow wrap instead of being undefined. "-5x" gives -5, and
  // text with no digits at all gives 0.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10u + static_cast<uint32_t>(s[i] - '0');
  return static_cast<int32_t>(negative ? 0u - v : v);
}

// Always returns at least one part: "" gives {""}, and "3//" gives {"3", "", ""}.
std::vector<std::string_view> splitSubFields(std::string_view field) {
  std::vector<std::string_view> parts;
  for (;;) {
    size_t at = field.find(kSubFieldSeparator);
    parts.push_back(field.substr(0, at));
    if (at == std::string_view::npos) break;
    field.remove_prefix(at + 1);
  }
  return parts;
}

}  // namespace

std::vector<ElementParameter> parseParameterRecord(std::string_view field) {
  std::vector<ElementParameter> parameters;
  std::vector<std::string_view> parts = splitSubFields(field);
  // parts[0] always exists, because splitSubFields never returns an empty vector.
  int32_t count = decimalValue(parts[0]);
  // Each parameter needs three sub-fields after the count. For "3/1/abc/800/2" there are five
  // parts, so backed is (5 - 1) / 3 = 1 and the count 3 is cut to 1. A negative count becomes 0.
  int32_t backed = static_cast<int32_t>((parts.size() - 1) / 3);
  count = std::clamp(count, 0, std::min(backed, kMaxElementParameters));
  for (int32_t i = 0; i < count; ++i) {
    size_t at = 1 + 3 * static_cast<size_t>(i);
    // Type and offset go through decimalValue, so a malformed number reads as its leading digits
    // or as 0. The value text is kept exactly as stored.
    parameters.push_back({decimalValue(parts[at]), std::string(parts[at + 1]), decimalValue(parts[at + 2])});
  }
  return parameters;
}

std::string formatParameterRecord(std::span<const ElementParameter> parameters) {
  // The count written is the span's size, so the text reads back with the same number of
  // parameters. For example, {3, "2.5", 10} gives "1/3/2.5/10".
  std::string s = std::to_string(parameters.size());
  for (const ElementParameter& p : parameters) {
    // Each value passes through parameterValueText, so anything from its first ";" on is dropped
    // and no "/" or "|" can split the stored text.
    s += kSubFieldSeparator + std::to_string(p.type) + kSubFieldSeparator + parameterValueText(p.value) +
         kSubFieldSeparator + std::to_string(p.offset);
  }
  return s;
}

std::string parameterValueText(std::string_view typed) {
  // For example, " 12 ; metres" gives "12".
  std::string v(trimmed(typed.substr(0, typed.find(';'))));
  for (char& c : v) {
    if (c == kSubFieldSeparator || c == static_cast<char>(kFieldSeparator)) c = ' ';
  }
  return v;
}

std::vector<ElementParameter> elementParameters(StringState& st, const EngineString& line) {
  return parseParameterRecord(lineFieldText(st, line, line_field::kBrainParameters));
}

int32_t storeElementParameters(StringState& st, EngineString& line,
                               std::span<const ElementParameter> parameters) {
  // Starts from at most kMaxElementParameters, because parseParameterRecord would not read back
  // more than that.
  size_t n = std::min(parameters.size(), static_cast<size_t>(kMaxElementParameters));
  // Each refused write drops the last parameter and tries again. n is checked against 0 only after
  // an attempt and before the decrement, so the unsigned count never wraps, and the empty record
  // "0" is the last text tried.
  for (;; --n) {
    if (setLineField(st, line, line_field::kBrainParameters, formatParameterRecord(parameters.first(n)))) {
      return static_cast<int32_t>(n);
    }
    if (n == 0) return 0;
  }
}

int32_t parameterCount(StringState& st, const EngineString& line) {
  return static_cast<int32_t>(elementParameters(st, line).size());
}

namespace {
// Parses the whole field for a single index, so a caller reading several entries pays for one
// parse per call.
std::optional<ElementParameter> parameterAt(StringState& st, const EngineString& line, int32_t i) {
  std::vector<ElementParameter> all = elementParameters(st, line);
  if (i < 0 || static_cast<size_t>(i) >= all.size()) return std::nullopt;
  return all[static_cast<size_t>(i)];
}
}  // namespace

int32_t parameterType(StringState& st, const EngineString& line, int32_t i) {
  auto p = parameterAt(st, line, i);
  return p ? p->type : 0;
}

std::string parameterValue(StringState& st, const EngineString& line, int32_t i) {
  auto p = parameterAt(st, line, i);
  return p ? p->value : std::string();
}

int32_t parameterOffset(StringState& st, const EngineString& line, int32_t i) {
  auto p = parameterAt(st, line, i);
  return p ? p->offset : 0;
}

bool setParameterValue(StringState& st, EngineString& line, int32_t i, std::string_view text) {
  std::vector<ElementParameter> all = elementParameters(st, line);
  // Unlike storeElementParameters, nothing is dropped when the line refuses the longer text; the
  // answer is setLineField's own result.
  if (i < 0 || static_cast<size_t>(i) >= all.size()) return false;
  all[static_cast<size_t>(i)].value = parameterValueText(text);
  return setLineField(st, line, line_field::kBrainParameters, formatParameterRecord(all));
}

int32_t convertParameterValue(const EngineMemory& memory, int32_t type, std::string_view value) {
  // Type codes with no case below (kParameterUnknown, kParameterInteger and any other value) fall
  // to default and read as plain decimal text.
  value = trimmed(value);
  switch (type) {
    case kParameterElement:
      // The text is read as a decimal element number, then elementHandle maps that number through
      // memory.
      return elementHandle(memory, decimalValue(value));
    case kParameterMetres:
      return recordValueOfText(value, FieldUnit::Length);
    case kParameterDegrees:
      return recordValueOfText(value, FieldUnit::Angle);
    case kParameterVelocity:
      return recordValueOfText(value, FieldUnit::Velocity);
    case kParameterSpin:
      return recordValueOfText(value, FieldUnit::Spin);
    case kParameterVariable:
      // Names, element references and strings are no numbers: they give 0.
      return numericOperandValue(value).value_or(0);
    default:
      return decimalValue(value);
  }
}

int32_t parameterRecordPosition(int32_t offset) {
  // For example, offset 10 gives 778 and offset 300 gives 300. A negative offset also gets 768
  // added, so -800 gives -32 and the result is -1. The upper bound keeps all four bytes of the
  // word inside the record.
  int32_t p = offset > kOldOffsetLimit ? offset : offset + kLocalsStart;
  return p >= 0 && p <= kRecordBytes - 4 ? p : -1;
}

void applyElementParameters(const EngineMemory& memory, StringState& st, const EngineString& line,
                            ElementRecord& record) {
  for (const ElementParameter& p : elementParameters(st, line)) {
    int32_t at = parameterRecordPosition(p.offset);
    // A parameter whose position falls outside the record is skipped without any error.
    if (at < 0) continue;
    int32_t v = convertParameterValue(memory, p.type, p.value);
    // memcpy writes the word with no alignment requirement. A later parameter at the same position
    // overwrites an earlier one.
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + at, &v, 4);
  }
}

}  // namespace quarn
