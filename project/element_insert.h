#pragma once
// Inserting an element line into the project. Everything that numbers elements moves with it:
// element references in brain parameter lists and the rows and columns of the collision
// channel table.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/engine_memory.h"
#include "core/string_state.h"
#include "project/project_state.h"

namespace quarn {

// Inserts `text` as element `position` (0..element count). Every element-reference parameter
// (kind 1 in field 35) of the existing elements that names an element at or after `position`
// is increased by one. False, with nothing changed, when the project already holds 256
// elements or the position lies outside the list.
bool InsertElementLine(const EngineMemory& memory, StringState& st, ProjectState& project,
                       std::string_view text, int32_t position, const WarningSink& warn = {});

// The brain parameter list (field 35, "count/kind/value/slot/...") with the value of every
// element-reference parameter (kind 1) handed to `remap`: a text it answers replaces the value,
// nullopt keeps it.
std::string mapElementReferences(
    std::string_view parameters,
    const std::function<std::optional<std::string>(std::string_view value)>& remap);

// The brain parameter list with element references at or after `position` moved up by one.
std::string renumberElementReferences(std::string_view parameters, int32_t position);

}  // namespace quarn
