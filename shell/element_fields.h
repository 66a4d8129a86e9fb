#pragma once
// The fields of an element line by the names the shell's commands use ("name", "aspect",
// "position_x", "scale_y", "credits_spread" ...), and the checks a value passes before it is
// written into a line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarn::shell {

struct FieldName {
  std::string_view name;
  int32_t number;  // element line field, from 1
};

// The field a name stands for: a name of the table, a name + "_spread", or a field number.
std::optional<int32_t> fieldOfName(std::string_view name);
// The table's name of a field, or its number as text.
std::string nameOfField(int32_t number);
// Every field name, for help texts.
std::string fieldNames();

enum class FieldValueKind { Text, Path, Brain, Number, List, Kind };
FieldValueKind valueKindOf(int32_t field);

// Empty when `value` may stand in field `field`, otherwise why not.
std::string checkFieldValue(int32_t field, std::string_view value);

}  // namespace quarn::shell
