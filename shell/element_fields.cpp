/*
 * Translates between the field names the shell's commands accept and element line field numbers,
 * and checks a value before it is written into a field. fieldOfName lowercases its input and
 * tries, in order, a table name, then a name ending in "_spread" whose base field takes a spread,
 * then a bare number. nameOfField runs the same table the other way. valueKindOf sorts a field
 * into a value kind, and checkFieldValue applies the check for that kind, leaving paths, brains
 * and kinds to its caller.
 */
#include "shell/element_fields.h"

#include <algorithm>
#include <array>

#include "world/element_line.h"

namespace quarn::shell {

namespace {

// Pairs of name and field number. Numbers left out of this table can still be reached through a
// spread name or given as a plain number.
constexpr std::array<FieldName, 32> kFields = {{
    {"name", 1},         {"aspect", 2},      {"sound", 3},       {"brain", 4},       {"position_x", 5},
    {"position_y", 6},   {"position_z", 7},  {"rotation_x", 11}, {"rotation_y", 12}, {"rotation_z", 13},
    {"velocity_x", 17},  {"velocity_y", 18}, {"velocity_z", 19}, {"spin_x", 23},     {"spin_y", 24},
    {"spin_z", 25},      {"credits", 29},    {"id", 31},         {"radius", 32},     {"flags", 33},
    {"boundary", 34},    {"parameters", 35}, {"kind", 36},       {"layout", 37},     {"animation", 38},
    {"sound_setup", 39}, {"signature", 40},  {"scale_x", 42},    {"scale_y", 43},    {"scale_z", 44},
    {"network", 47},     {"machine", 48},
}};

constexpr int32_t kLastField = 50;
constexpr std::string_view kSpread = "_spread";

// The fields that take a "_spread" name: the three position, rotation, velocity and spin fields,
// and credits.
bool hasSpread(int32_t field) {
  return (field >= 5 && field <= 7) || (field >= 11 && field <= 13) || (field >= 17 && field <= 19) ||
         (field >= 23 && field <= 25) || field == 29;
}

}  // namespace

std::optional<int32_t> fieldOfName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const FieldName& f : kFields)
    if (f.name == lower) return f.number;
  // The length test stops "_spread" on its own from being cut to an empty base. The base is looked
  // up recursively, so "Position_X_Spread" finds position_x (5), which takes a spread, while
  // "name_spread" finds nothing.
  if (lower.size() > kSpread.size() && lower.ends_with(kSpread)) {
    std::optional<int32_t> base =
        fieldOfName(std::string_view(lower).substr(0, lower.size() - kSpread.size()));
    if (base && hasSpread(*base)) return spreadFieldOf(*base);
  }
  // Only one or two digits are read, so stoi cannot overflow. "7" gives 7, while "0", "00" and
  // "51" fall through to nullopt.
  if (!lower.empty() && lower.size() <= 2 &&
      std::all_of(lower.begin(), lower.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int32_t n = std::stoi(lower);
    if (n >= 1 && n <= kLastField) return n;
  }
  return std::nullopt;
}

std::string nameOfField(int32_t number) {
  for (const FieldName& f : kFields)
    if (f.number == number) return std::string(f.name);
  // This second pass names spread fields, so a number that appears in the table keeps its table
  // name.
  for (const FieldName& f : kFields)
    if (hasSpread(f.number) && spreadFieldOf(f.number) == number)
      return std::string(f.name) + std::string(kSpread);
  // An unnamed field comes back as its own number; cmdGet compares against this to skip fields
  // that have no name.
  return std::to_string(number);
}

std::string fieldNames() {
  std::string all;
  for (const FieldName& f : kFields) {
    if (!all.empty()) all += ", ";
    all += f.name;
  }
  return all +
         " (add _spread to a position, rotation, velocity, spin or credits name for its random spread), "
         "or a field number 1.." +
         std::to_string(kLastField);
}

FieldValueKind valueKindOf(int32_t field) {
  switch (field) {
    case line_field::kName:
      return FieldValueKind::Text;
    case line_field::kAspect:
    case line_field::kSound:
      return FieldValueKind::Path;
    case line_field::kBrain:
      return FieldValueKind::Brain;
    case line_field::kBrainParameters:
    case line_field::kLayout:
    case line_field::kAnimation:
      return FieldValueKind::List;
    case line_field::kKind:
      return FieldValueKind::Kind;
    default:
      return FieldValueKind::Number;
  }
}

std::string checkFieldValue(int32_t field, std::string_view value) {
  // These characters are refused for every field, before the field's kind is looked at.
  if (value.find_first_of("|\r\n") != std::string_view::npos)
    return "a field value cannot hold '|' or a line break";
  switch (valueKindOf(field)) {
    case FieldValueKind::Text:
      return value.empty() ? "the name is empty" : "";
    case FieldValueKind::Path:
    case FieldValueKind::Brain:
    case FieldValueKind::Kind:
      return "";  // checked by the caller, which knows the files and the kinds
    case FieldValueKind::List:
      // Only digits and '/', '-', '.', '&' and 'x' may appear. An empty value passes, because the
      // loop finds nothing to refuse.
      for (char c : value)
        if (!(c >= '0' && c <= '9') && c != '/' && c != '-' && c != '.' && c != '&' && c != 'x')
          return "\"" + std::string(value) + "\" is not a list of numbers separated by '/'";
      return "";
    case FieldValueKind::Number:
      if (value.empty() || !isNumericText(value)) return "\"" + std::string(value) + "\" is not a number";
      return "";
  }
  return "";
}

}  // namespace quarn::shell
