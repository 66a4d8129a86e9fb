#pragma once
// The brain text editor screen: the whole UiSurface is one grid of 80 x 40 character cells
// showing the text of brain_text.h, with a rotating key help and the line number on the
// bottom line.

#include <cstdint>
#include <string>

namespace quarn {

struct Engine;

enum class EditMode { View = 1, Edit = 0 };

inline constexpr int kEditTextEsc = 0;
inline constexpr int kEditTextSave = 1;   // F2
inline constexpr int kEditTextLoad = 2;   // F1
inline constexpr int kEditTextHelp = -1;  // Ctrl+H

// Views (EditMode::View, which only Esc leaves) or edits the file at `path`. In edit mode the
// text is written back on leaving, staged so that a crash never leaves half a file, with CR LF
// line ends. A file that cannot be read (a folder, no permission) or that is too large to edit
// is reported in a message box and left as it is; a missing file starts empty and is created.
// The view and cursor are kept in the editor settings between uses of the same text. Answers
// the key that left: kEditTextEsc, kEditTextSave, kEditTextLoad or kEditTextHelp.
int editText(Engine& engine, const std::string& path, EditMode mode);

struct BrainHeaderScreens;
// The editor's screens for the brain header operations (brain/compiler/brain_header.h).
BrainHeaderScreens editorHeaderScreens(Engine& engine);

// RunMode 13: edits the working brain of the element the run-mode file names; false (nothing
// to save) when the element has no brain file.
bool brainEditorTask(Engine& engine);

}  // namespace quarn
