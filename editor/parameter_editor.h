#pragma once
// The element parameter editor: the screen in which the user sets, one at a time, the user
// parameters that an element's brain header declares; and the info panel shown instead when
// the brain has none to set.

#include <cstdint>
#include <string>
#include <string_view>

namespace quarn {

struct Engine;

// Element line fields this screen reads and writes besides the parameter record.
inline constexpr int32_t kLastParameterField = 45;  // the parameter last edited
inline constexpr int32_t kLastOrdinalField = 46;    // its ordinal among the editable ones - 1
inline constexpr int32_t kGroupKeyField = 49;
inline constexpr int32_t kGroupModeField = 50;

// The text of the brain's leading comment lines: of each line from the first, the text after
// its first ";" (trimmed) and a space, up to the first line whose comment text is empty.
std::string brainDescription(std::string_view source);

// Edits the parameters of the element; writes back the parameter last edited on leaving.
// Leaves at once when the brain file does not exist; shows the info panel when the brain has
// no parameter that is not a text parameter.
void editParameters(Engine& engine, int32_t elementIndex);
// The element's name, kind and brain description, until a click or Esc.
void showInfoPanel(Engine& engine, int32_t elementIndex);
// Lets the user pick one of the project's elements: its index, or -1 when none was chosen.
int32_t chooseElement(Engine& engine, std::string_view title);

// RunMode 5: the parameter editor for the element the run-mode file names.
bool parameterEditorTask(Engine& engine);

}  // namespace quarn
