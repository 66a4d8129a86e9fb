#pragma once
// RunMode 3: the virtual editor on the loaded project.

namespace quarn {

struct Engine;

// Builds the scene as a test run does, with the brains compiled in the editor pass (only their
// ") editor" lines), runs the virtual editor's screen and writes the edited values back into
// the element lines. Without a camera element that is on, says so and changes nothing: false,
// so that nothing is saved. True asks for the save that follows the task.
bool virtualEditorTask(Engine& engine);

}  // namespace quarn
