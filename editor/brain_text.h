#pragma once
// The brain text editor's text and everything done to it: loading normalisation, the cursor
// and selection on the 80 x 40 character grid, editing, search, indent-all and the undo ring.
// No drawing and no input here: the screen (brain_editor.h) turns keys into these calls.
//
// The text holds only CR line ends and the characters 32 to 122, and always ends with CR.
// Positions are kept as absolute line and column numbers; the screen row of a line is its
// distance from the first shown line.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace quarn {

inline constexpr int32_t kEditorColumns = 80;
inline constexpr int32_t kEditorRows = 40;
inline constexpr int32_t kLastEditableColumn = 79;  // typing stops here
inline constexpr size_t kBrainTextCapacity = 1 << 20;
inline constexpr size_t kSearchTextCapacity = 503;
inline constexpr size_t kUndoSteps = 8;

// TAB becomes three spaces; CR and the characters 32 to 122 stay; every other byte (LF, "{",
// "|", "}", "~", control characters, bytes above 127) is dropped. The result ends with CR.
std::string normaliseBrainText(std::string_view bytes);
// Breaks every line longer than 79 characters: at its 80th character the last space seen on
// the line becomes a line end; a line without a space there is broken before its 80th
// character, so no character is hidden past the right edge.
std::string breakLongLines(std::string text);
// The text as the file is written: every CR LF or lone CR becomes CR LF.
std::string withCrLfLineEnds(std::string_view text);
// Removes the leading spaces of every line and indents again by nesting, two spaces a level:
// the lines after one that begins with "if " go one level deeper, a line that begins with
// "else" stands one level left of its neighbours, and a line that begins with "endif" and the
// lines after it go one level back. Letter case does not matter.
std::string indentAll(std::string_view text);

struct TextPlace {
  int32_t line = 0;
  int32_t column = 0;
  bool operator==(const TextPlace&) const = default;
};

class BrainText {
 public:
  explicit BrainText(std::string normalised);

  const std::string& text() const { return text_; }
  int32_t lineCount() const;
  std::string_view lineText(int32_t line) const;  // without its CR
  size_t lineStart(int32_t line) const;

  int32_t topLine() const { return top_; }
  TextPlace cursor() const { return cursor_; }
  TextPlace selectionEnd() const { return selEnd_; }
  int32_t cursorRow() const { return cursor_.line - top_; }
  bool hasSelection() const { return !(cursor_ == selEnd_); }
  std::string selectedText() const;
  const std::string& searchText() const { return search_; }

  // Places the view and cursor, clamped into the text (restoring a saved state).
  void place(int32_t topLine, TextPlace cursor);

  // Editing. Each one that changes the text first deletes a non-empty selection.
  void typeCharacter(char c);  // only while the column is below 79
  void enter();
  void backspace();
  void deleteForward();
  void tab();  // spaces up to the next even column, while the column is below 78
  void deleteLine();
  void indentAllLines();
  void paste(std::string_view normalised);
  std::string cut();
  // Moving; with `select` the selection end moves and the cursor stays.
  void home(bool select);
  void end(bool select);
  void left(bool select);
  void right(bool select);
  void up(bool select);
  void down(bool select);
  void pageUp();
  void pageDown();
  void scroll(int32_t lines);
  // A click on the grid cell (column, row); a drag moves the selection end.
  void click(int32_t column, int32_t row);
  void drag(int32_t column, int32_t row);
  // F4 keeps the selection as the search text; F3 finds it after the cursor, ignoring
  // letter case, and shows its line at the top. False when not found.
  void storeSearch();
  bool findNext();

  void undo();
  void redo();
  // A snapshot of the current state for the undo ring (taken on loading).
  void snapshot();

 private:
  struct Snapshot {
    std::string text;
    int32_t top = 0;
    TextPlace cursor;
  };

  size_t offsetOf(TextPlace place) const;  // clamped to the line's end
  TextPlace placeOf(size_t offset) const;
  void deleteSelection();
  // Inserts at the cursor, padding with spaces when the cursor stands beyond the line end;
  // refuses (false) what would pass the capacity.
  bool insertAtCursor(std::string_view s);
  void collapse() { selEnd_ = cursor_; }
  void keepVisible(TextPlace place);
  void edited();
  void restore(const Snapshot& s);

  std::string text_;
  int32_t top_ = 0;
  TextPlace cursor_;
  TextPlace selEnd_;
  std::string search_;
  std::deque<Snapshot> history_;
  int32_t at_ = -1;  // the snapshot the text stands at after undo or redo; -1 when newer
};

}  // namespace quarn
