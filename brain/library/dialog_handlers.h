#pragma once
// The dialog instructions: a text input, a list to choose from and the file selector, each
// filling a string variable of the brain with the answer. The boxes are the editor's screens
// (library_state.h, DialogScreens).

#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// input_box prompt, h, width: lets the user edit the text of string variable h under the
// prompt, in a box `width` pixels wide (400 when not above 0), and stores the result in h.
// Answers the length of the result.
int32_t inputBox(Engine* engine, int32_t prompt, int32_t h, int32_t width, int32_t, int32_t);
// list_box title, h, items, separator, _: shows the entries of text `items`, separated by the
// character `separator` ("," when 0), under the title; stores the chosen entry in h and
// answers its index from 0, or -1 (h unchanged) when none was chosen.
int32_t listBox(Engine* engine, int32_t title, int32_t h, int32_t items, int32_t separator, int32_t);
// file_box h, pattern, _: the file selector over files matching `pattern` ("*.*" when empty),
// starting in the folder of the path in h (the program folder when it names none); stores the
// chosen path in h and answers -1, or answers 0 (h unchanged) when none was chosen.
int32_t fileBox(Engine* engine, int32_t h, int32_t pattern, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kDialogBindings[] = {
    bind<&inputBox>("input_box"),
    bind<&listBox>("list_box"),
    bind<&fileBox>("file_box"),
};

}  // namespace quarn::handlers
