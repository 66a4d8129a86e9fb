#pragma once
// The visual editor (RunMode 7): edits a visual (.v3d) part by part and frame by frame over a
// live preview of the current frame. The upper 640 x 270 pixels show the frame as the scene
// renderer draws it, with the texture anchors of the current part to drag; below, the part's
// properties are stepped by clicks (editor/visual_rows.h) or set through the browsers and text
// inputs of the toolkit; the box at the right shows the part's texture.
//
// All edits go to a working copy, DataDirectory + "temp.tmp", written after every change; the
// chosen visual itself is never written. Esc ends the editor with the question where to save
// the working copy: BaseDirectory + "visuals/myvisual/" + name + ".v3d", asking before an
// existing file is replaced.

namespace quarn {

struct Engine;

// RunMode 7. Answers false: the task leaves the project alone.
bool visualEditorTask(Engine& engine);

}  // namespace quarn
