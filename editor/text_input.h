#pragma once
// The one-line text input box: a prompt over a field in which the user edits a text.

#include <cstdint>
#include <string>

namespace quarn {

struct Engine;

// The longest text the box holds: what fits in one engine string.
inline constexpr size_t kTextInputCapacity = 2043;

// Shows the prompt ("|" breaks lines) in a panel at least `width` pixels wide and lets the
// user edit `initialText`: Backspace, Delete, Home, End, Left and Right edit and move the
// caret, a left click in the field puts the caret under the mouse, and a typed character is
// inserted at the caret unless the text already fills the field. Enter, Esc, a right click or
// the close box end the input; the text as it then stands is the answer. Under automation a
// queued `text` answer is taken at once. `answered`, when given, tells whether the input ended
// by one of those (or a scripted answer) rather than because the program is leaving or
// automation had nothing more to give.
std::string textInput(Engine& engine, int32_t width, uint8_t textColour, uint8_t fieldColour,
                      const std::string& initialText, const std::string& prompt, bool* answered = nullptr);

struct UiEvent;

// A one-line text being edited: the parts left and right of the caret.
struct EditedField {
  std::string left;
  std::string right;
  std::string text() const { return left + right; }
};
// Applies an editing key to the field: Backspace, Delete, Home, End, Left, Right, or a typed
// character (32 and up, except "|") while `hasRoom` says the text may grow. False for any
// other key.
bool editFieldKey(EditedField& field, const UiEvent& event, bool hasRoom);

// Whether one more character may be added to a text `textWidth` pixels wide in a box `width`
// pixels wide (the box keeps an average character and a margin free).
bool textInputHasRoom(const Engine& engine, int32_t textWidth, int32_t width);

}  // namespace quarn
