/*
 * Implements the brain text buffer: free functions that clean, wrap, re-indent and convert the
 * line ends of whole texts, and BrainText, which holds one CR-terminated text with a view top
 * line, a cursor, a selection end, a search string and an undo ring. Every position is a line and
 * a column. lineStart and offsetOf turn a position into a string offset, clamping it to the last
 * line and to the line's end, so a cursor may stand in blank space past a line end. Edits that
 * change the text call edited() to drop redo states. The larger edits (deleting a selection,
 * deleting a line, indenting, pasting) take a snapshot first. Moves only change the cursor or the
 * selection end and then collapse the selection or keep the moved place visible.
 */
#include "editor/brain_text.h"

#include <algorithm>
#include <cctype>

namespace quarn {

namespace {

// Only s is lowered, so every prefix passed must already be lower case, as each caller's is.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

// For example, "a\tb\n" becomes "a   b\r": the tab becomes three spaces and the LF is dropped.
// Bytes are tested as unsigned, so bytes above 127 fail the 32 to 122 test.
std::string normaliseBrainText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 1);
  for (char ch : bytes) {
    auto c = static_cast<uint8_t>(ch);
    if (c == '\t')
      out += "   ";
    else if (c == '\r' || (c >= 32 && c <= 'z'))
      out += static_cast<char>(c);
  }
  // This gives every result, even one from empty input, at least one line.
  if (out.empty() || out.back() != '\r') out += '\r';
  return out;
}

// Line length is measured in out from lineStart, because a break can turn an earlier space in out
// into the line end.
std::string breakLongLines(std::string text) {
  std::string out;
  out.reserve(text.size() + text.size() / 64);
  size_t lineStart = 0;
  size_t lastSpace = std::string::npos;
  for (char c : text) {
    if (c == '\r') {
      out += c;
      lineStart = out.size();
      lastSpace = std::string::npos;
      continue;
    }
    // Example: take an 85-character line with a space at index 60. When index 79 arrives, out
    // holds 79 characters of the line, so the space becomes CR and the new line already holds
    // characters 61 to 78 (18 of them) before this one is added. With no space, a CR is appended
    // and the broken line keeps 79 characters.
    if (out.size() - lineStart == static_cast<size_t>(kLastEditableColumn)) {
      // This character would be the line's 80th.
      if (lastSpace != std::string::npos) {
        out[lastSpace] = '\r';
        lineStart = lastSpace + 1;
      } else {
        out += '\r';
        lineStart = out.size();
      }
      lastSpace = std::string::npos;
    }
    // The space is recorded after the length check, so a space arriving as the 80th character
    // starts the new line rather than being the break point.
    if (c == ' ') lastSpace = out.size();
    out += c;
  }
  return out;
}

// A CR already followed by LF is passed together with that LF, so the LF is not doubled. A lone LF
// is copied unchanged.
std::string withCrLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string indentAll(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // level never drops below zero, so an unmatched endif does not shift later lines left.
  int32_t level = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\r', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    size_t first = line.find_first_not_of(' ');
    // An all-space line becomes empty and gets no indent, so blank lines stay blank.
    line = first == std::string_view::npos ? std::string_view() : line.substr(first);
    int32_t indent = level;
    // Example: the lines "if a", "x", "else", "y", "endif" get 0, 2, 0, 2 and 0 spaces. "if "
    // raises the level after its own line, else stands at level - 1, and endif lowers the level
    // before its own indent.
    if (startsWithNoCase(line, "endif")) {
      level = std::max(0, level - 1);
      indent = level;
    } else if (startsWithNoCase(line, "else")) {
      indent = std::max(0, level - 1);
    }
    if (!line.empty()) out.append(static_cast<size_t>(2 * indent), ' ');
    out += line;
    // A CR is written only where the source had one. When the source did not end with CR, the
    // check after the loop adds one.
    if (end < text.size()) out += '\r';
    // This is checked after the line is written, so the "if " line itself stays at the outer
    // level.
    if (startsWithNoCase(line, "if ")) ++level;
    at = end + 1;
  }
  if (out.empty() || out.back() != '\r') out += '\r';
  return out;
}

BrainText::BrainText(std::string normalised) : text_(std::move(normalised)) {
  // This keeps the rule that text_ ends with CR. lineText, offsetOf and lineCount rely on it: a
  // find('\r') from any line start then always succeeds.
  if (text_.empty() || text_.back() != '\r') text_ += '\r';
}

int32_t BrainText::lineCount() const {
  // Because of the trailing CR, the count of CRs equals the number of lines and is at least one.
  return static_cast<int32_t>(std::count(text_.begin(), text_.end(), '\r'));
}

// Lines past the end map to the start of the last line. For "ab\rcd\r", lineStart(5) stops at
// offset 3, because the CR at offset 5 is the last character.
size_t BrainText::lineStart(int32_t line) const {
  size_t at = 0;
  for (int32_t i = 0; i < line; ++i) {
    size_t cr = text_.find('\r', at);
    if (cr == std::string::npos || cr + 1 >= text_.size()) return at;
    at = cr + 1;
  }
  return at;
}

std::string_view BrainText::lineText(int32_t line) const {
  size_t start = lineStart(line);
  size_t end = text_.find('\r', start);
  return std::string_view(text_).substr(start, end - start);
}

size_t BrainText::offsetOf(TextPlace place) const {
  size_t start = lineStart(place.line);
  size_t len = text_.find('\r', start) - start;
  // The column is clamped to the line length. Column 10 on a 4-character line gives the offset of
  // the line's CR, so blank space past a line end maps to that end.
  return start + std::min(static_cast<size_t>(std::max(0, place.column)), len);
}

TextPlace BrainText::placeOf(size_t offset) const {
  TextPlace p;
  size_t start = 0;
  // The column is the distance from the last line start before offset. So placeOf(offsetOf(p))
  // gives p back only when p lies within its line.
  for (size_t i = 0; i < offset && i < text_.size(); ++i) {
    if (text_[i] == '\r') {
      ++p.line;
      start = i + 1;
    }
  }
  p.column = static_cast<int32_t>(offset - start);
  return p;
}

std::string BrainText::selectedText() const {
  // The cursor and the selection end may come in either order, so the offsets are sorted. Both are
  // clamped to line ends, so blank space past a line end adds nothing to the selection.
  size_t a = offsetOf(cursor_), b = offsetOf(selEnd_);
  if (a > b) std::swap(a, b);
  return text_.substr(a, b - a);
}

// The line and top are clamped to [0, last line] and the column to [0, 79]. The selection is
// dropped, then the view scrolls only if the cursor would be off screen.
void BrainText::place(int32_t topLine, TextPlace cursor) {
  const int32_t last = lineCount() - 1;
  top_ = std::clamp(topLine, 0, std::max(0, last));
  cursor_.line = std::clamp(cursor.line, 0, std::max(0, last));
  cursor_.column = std::clamp(cursor.column, 0, kLastEditableColumn);
  collapse();
  keepVisible(cursor_);
}

void BrainText::keepVisible(TextPlace place) {
  if (place.line < top_) top_ = place.line;
  if (place.line > top_ + kEditorRows - 1) top_ = place.line - (kEditorRows - 1);
}

void BrainText::edited() {
  // Editing after an undo makes the undone steps unreachable: the ring goes on from here.
  if (at_ >= 0) {
    // This keeps the snapshot at at_ (the state now being edited) and drops the newer ones, which
    // redo could otherwise reach.
    history_.resize(static_cast<size_t>(at_) + 1);
    at_ = -1;
  }
}

void BrainText::snapshot() {
  edited();
  // A snapshot whose text equals the newest one is skipped, so repeated calls without a change do
  // not fill the ring.
  if (!history_.empty() && history_.back().text == text_) return;
  history_.push_back({text_, top_, cursor_});
  // The ring holds at most kUndoSteps (8) states; the oldest one is dropped.
  if (history_.size() > kUndoSteps) history_.pop_front();
}

// The text is replaced before place, so the clamping uses the restored line count.
void BrainText::restore(const Snapshot& s) {
  text_ = s.text;
  place(s.top, s.cursor);
}

// Example: history is [A, B] and the current text is C. The first undo pushes C, sets at_ to 2 and
// restores B (at_ becomes 1). A second undo restores A (at_ 0). A third does nothing. Redo then
// climbs back toward C.
void BrainText::undo() {
  if (at_ < 0) {
    // Keep the state being left, so that it can be redone.
    if (history_.empty() || history_.back().text != text_) {
      history_.push_back({text_, top_, cursor_});
      if (history_.size() > kUndoSteps) history_.pop_front();
    }
    at_ = static_cast<int32_t>(history_.size()) - 1;
  }
  if (at_ > 0) restore(history_[static_cast<size_t>(--at_)]);
}

void BrainText::redo() {
  // Redo works only after an undo and before any edit, since edited() resets at_ to -1.
  if (at_ < 0 || at_ + 1 >= static_cast<int32_t>(history_.size())) return;
  restore(history_[static_cast<size_t>(++at_)]);
}

void BrainText::deleteSelection() {
  if (!hasSelection()) return;
  // The snapshot is taken before erasing, so undo brings the selected text back.
  snapshot();
  size_t a = offsetOf(cursor_), b = offsetOf(selEnd_);
  if (a > b) std::swap(a, b);
  text_.erase(a, b - a);
  // The cursor goes to the start of the removed range, whichever end the selection was made from.
  cursor_ = placeOf(a);
  collapse();
  keepVisible(cursor_);
}

bool BrainText::insertAtCursor(std::string_view s) {
  // Example: with the cursor at column 10 on a 4-character line, pad is 6, so six spaces fill the
  // gap before s.
  const size_t lineLength = lineText(cursor_.line).size();
  const size_t pad = cursor_.column > static_cast<int32_t>(lineLength) ? cursor_.column - lineLength : 0;
  if (text_.size() + pad + s.size() > kBrainTextCapacity) return false;
  // This calls only edited(), not snapshot(). Plain typing takes no snapshot of its own, so undo
  // returns to the last snapshot taken before the typing.
  edited();
  size_t at = offsetOf(cursor_);
  // offsetOf clamps to the line end, so when padding, at is the line's CR and the spaces go in
  // before it.
  text_.insert(at, pad, ' ');
  text_.insert(at + pad, s);
  return true;
}

void BrainText::typeCharacter(char c) {
  deleteSelection();
  // Typing is refused at column 79, so typed lines reach at most 79 characters, the same limit
  // breakLongLines keeps.
  if (cursor_.column >= kLastEditableColumn) return;
  if (insertAtCursor(std::string_view(&c, 1))) ++cursor_.column;
  collapse();
}

void BrainText::enter() {
  deleteSelection();
  // The CR splits the line at the cursor. Past the line end, the padding spaces stay at the end of
  // the first half.
  if (!insertAtCursor("\r")) return;
  ++cursor_.line;
  cursor_.column = 0;
  collapse();
  keepVisible(cursor_);
}

void BrainText::backspace() {
  if (hasSelection()) {
    deleteSelection();
    return;
  }
  const int32_t length = static_cast<int32_t>(lineText(cursor_.line).size());
  if (cursor_.column > 0) {
    // In blank space past the line end nothing is erased; the cursor just moves one column left.
    if (cursor_.column <= length) {
      edited();
      text_.erase(offsetOf(cursor_) - 1, 1);
    }
    --cursor_.column;
  } else if (cursor_.line > 0) {
    const int32_t previous = static_cast<int32_t>(lineText(cursor_.line - 1).size());
    edited();
    // At column 0, erasing the CR before this line joins it to the previous line. The cursor goes
    // to the old end of that line, capped at 79.
    text_.erase(lineStart(cursor_.line) - 1, 1);
    --cursor_.line;
    cursor_.column = std::min(previous, kLastEditableColumn);
  }
  collapse();
  keepVisible(cursor_);
}

void BrainText::deleteForward() {
  if (hasSelection()) {
    deleteSelection();
    return;
  }
  // Only a character within the line is erased. At or past the line end nothing happens, so this
  // never removes a CR.
  if (cursor_.column < static_cast<int32_t>(lineText(cursor_.line).size())) {
    edited();
    text_.erase(offsetOf(cursor_), 1);
  }
}

void BrainText::tab() {
  deleteSelection();
  if (cursor_.column >= kLastEditableColumn - 1) return;
  // Example: at column 4 two spaces are inserted (reaching 6); at column 5 one space (also
  // reaching 6). Tab is refused from column 78 on.
  const int32_t spaces = cursor_.column % 2 == 0 ? 2 : 1;
  if (insertAtCursor(std::string(static_cast<size_t>(spaces), ' '))) cursor_.column += spaces;
  collapse();
}

void BrainText::deleteLine() {
  if (hasSelection()) return;
  snapshot();
  const size_t start = lineStart(cursor_.line);
  const size_t end = text_.find('\r', start);
  // If only one line remains, it is emptied but keeps its CR, which preserves the trailing CR.
  // Otherwise the line and its CR are removed, and the cursor moves up if it was on the old last
  // line.
  if (lineCount() <= 1) {
    text_.erase(start, end - start);
  } else {
    text_.erase(start, end - start + 1);
    cursor_.line = std::min(cursor_.line, lineCount() - 1);
  }
  collapse();
  keepVisible(cursor_);
}

void BrainText::indentAllLines() {
  // The snapshot is taken first; if the indented text would exceed the capacity, the text is left
  // unchanged. place then re-clamps the view and cursor and drops the selection.
  snapshot();
  std::string indented = indentAll(text_);
  if (indented.size() > kBrainTextCapacity) return;
  text_ = std::move(indented);
  place(top_, cursor_);
}

void BrainText::paste(std::string_view normalised) {
  // An empty paste changes nothing, not even the selection.
  if (normalised.empty()) return;
  deleteSelection();
  // This snapshot is taken after the selection is gone. So the first undo returns to the text
  // without the selection, and a second undo returns to the text before it.
  snapshot();
  if (!insertAtCursor(normalised)) return;
  // After the insert, the line reaches the cursor column, so offsetOf gives the insertion point,
  // padding included. Adding the pasted length puts the cursor just after the pasted text, which
  // may be several lines further down.
  cursor_ = placeOf(offsetOf(cursor_) + normalised.size());
  collapse();
  keepVisible(cursor_);
}

std::string BrainText::cut() {
  std::string cutText = selectedText();
  deleteSelection();
  return cutText;
}

void BrainText::home(bool select) {
  (select ? selEnd_ : cursor_).column = 0;
  if (!select) collapse();
}

void BrainText::end(bool select) {
  TextPlace& p = select ? selEnd_ : cursor_;
  p.column = std::min(static_cast<int32_t>(lineText(p.line).size()), kLastEditableColumn);
  if (!select) collapse();
}

void BrainText::left(bool select) {
  TextPlace& p = select ? selEnd_ : cursor_;
  // Left stops at column 0 and never wraps to the previous line. Right may go past the line end,
  // up to column 79.
  p.column = std::max(0, p.column - 1);
  if (!select) collapse();
}

void BrainText::right(bool select) {
  TextPlace& p = select ? selEnd_ : cursor_;
  p.column = std::min(kLastEditableColumn, p.column + 1);
  if (!select) collapse();
}

void BrainText::up(bool select) {
  TextPlace& p = select ? selEnd_ : cursor_;
  p.line = std::max(0, p.line - 1);
  keepVisible(p);
  if (!select) collapse();
}

void BrainText::down(bool select) {
  TextPlace& p = select ? selEnd_ : cursor_;
  p.line = std::min(lineCount() - 1, p.line + 1);
  keepVisible(p);
  if (!select) collapse();
}

void BrainText::pageUp() {
  // Page up moves the view by a full screen and puts the cursor on its top row; the column is
  // unchanged.
  top_ = std::max(0, top_ - kEditorRows);
  cursor_.line = top_;
  collapse();
}

void BrainText::pageDown() {
  const int32_t last = lineCount() - 1;
  // Page down moves by 39 lines, so the old bottom line becomes the new top. Both the top and the
  // cursor are clamped to the last line.
  top_ = std::min(std::max(0, last), top_ + kEditorRows - 1);
  cursor_.line = std::min(last, top_ + kEditorRows - 1);
  collapse();
}

void BrainText::scroll(int32_t lines) {
  const int32_t last = lineCount() - 1;
  const int32_t row = cursor_.line - top_;
  top_ = std::clamp(top_ + lines, 0, std::max(0, last));
  cursor_.line = std::clamp(top_ + row, 0, last);
  collapse();
}

void BrainText::click(int32_t column, int32_t row) {
  // row is a screen row, so the line is top_ + row clamped into the text. The column may lie past
  // the line end.
  cursor_.line = std::clamp(top_ + row, 0, lineCount() - 1);
  cursor_.column = std::clamp(column, 0, kLastEditableColumn);
  collapse();
}

void BrainText::drag(int32_t column, int32_t row) {
  // Only selEnd_ moves, so a click followed by drags selects from the clicked place.
  selEnd_.line = std::clamp(top_ + row, 0, lineCount() - 1);
  selEnd_.column = std::clamp(column, 0, kLastEditableColumn);
}

void BrainText::storeSearch() {
  // Without a selection the old search text stays. The stored text is capped at 503 characters.
  if (hasSelection()) search_ = selectedText().substr(0, kSearchTextCapacity);
}

bool BrainText::findNext() {
  if (search_.empty()) return false;
  auto equal = [](char a, char b) { return lower(a) == lower(b); };
  // Searching from one past the cursor lets repeated F3 presses step on to the next match. The raw
  // text is searched, so a search text holding a CR can match across lines. The search does not
  // wrap to the start.
  const size_t from = std::min(text_.size(), offsetOf(cursor_) + 1);
  auto found = std::search(text_.begin() + static_cast<std::ptrdiff_t>(from), text_.end(), search_.begin(),
                           search_.end(), equal);
  if (found == text_.end()) return false;
  cursor_ = placeOf(static_cast<size_t>(found - text_.begin()));
  collapse();
  // The found line is shown at the top of the view.
  top_ = cursor_.line;
  return true;
}

}  // namespace quarn
