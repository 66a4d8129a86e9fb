#pragma once
// Changing a project's list of elements: adding, removing, duplicating and reordering element
// lines. Whatever numbers elements moves with them: element references in brain parameter
// lists (field 35) and the rows and columns of the collision channel table. Each edit either
// happens whole or changes nothing and says why.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/shell_project.h"

namespace quarn::shell {

// The project kind a name stands for ("camera", "visual", "sprite" ... or the kind number).
std::optional<int32_t> kindOfName(std::string_view name);
std::string_view nameOfKind(int32_t kind);
// Every kind name, for help texts.
std::string kindNames();

// The element line a new element of `kind` starts with: the studio's default aspect for the
// kind, silence, no brain (field 4 "-"), on at start, at the origin, natural size.
std::string newElementLine(std::string_view baseDirectory, int32_t kind, std::string_view name);

// Each answers an empty text on success, otherwise the reason (nothing changed).
std::string insertElement(ShellProject& project, std::string_view line, int32_t position);
std::string removeElement(ShellProject& project, int32_t element);
// The copy goes right after the original, with the same fields, its own copy of the brain and
// the same collision channels.
std::string duplicateElement(ShellProject& project, int32_t element, std::string_view name);
// Element `from` becomes element `to`; the ones between close up.
std::string moveElement(ShellProject& project, int32_t from, int32_t to);

// A brain parameter list with every element reference r replaced by map(r) (r < count only).
std::string remapElementReferences(std::string_view parameters, const int32_t* map, int32_t count);

}  // namespace quarn::shell
