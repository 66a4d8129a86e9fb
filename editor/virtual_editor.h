#pragma once
// The virtual editor's screen (RunMode 3): the project's scene, built as for a test run, shown
// through its camera or from the top, back or right, with a menu bar, the hints and the status
// of the current element over it. The mouse moves, turns, scales and sets the velocity of the
// current element; sprites and counters are placed in the sprite mode. docs/virtual-editor.md
// describes the keys and the mouse.

#include <functional>
#include <span>
#include <vector>

#include "world/element_record.h"

namespace quarn {

struct Engine;

// Runs the screen on the scene already built and the element records already initialised,
// calling `worldStep` once for every step of the editor (the brains compiled for editing).
// Returns when the user leaves (Esc or the exit button), the program is asked to leave or a
// script has nothing more to give, with the records of the project's elements as the screen
// found them.
std::vector<ElementRecord> virtualEditorScreen(Engine& engine, const std::function<void()>& worldStep);

// Every element line whose written fields (editor/virtual_edit.h) differ between its record and
// `atEntry` gets the record's values; the others are left exactly as they are.
void writeBackProject(Engine& engine, std::span<const ElementRecord> atEntry);

}  // namespace quarn
