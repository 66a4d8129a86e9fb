/*
 * Runs the text editor used for brain files and for viewing text. editText reads and normalises
 * the file into a BrainText, restores the stored view when the text length still matches, then
 * loops over input events. applyKey, clicks, drags and the wheel become BrainText calls, and the
 * screen is redrawn after any change. In Edit mode the text is written back with CRLF line ends on
 * every exit, and the view is stored in the session settings. brainEditorTask resolves the current
 * element's brain path, edits it, then passes the element line to checkHeaderAfterEdit. Copy and
 * paste go through one shared ClipboardBlock marked with kClipboardTag.
 */
#include "editor/brain_editor.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "brain/compiler/brain_header.h"
#include "core/bitmap_font.h"
#include "core/engine.h"
#include "core/staged_file.h"
#include "editor/brain_text.h"
#include "editor/editor_messages.h"
#include "editor/parameter_editor.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "platform/clipboard.h"
#include "platform/input_waits.h"
#include "project/project_session.h"
#include "world/element_line.h"

namespace quarn {

namespace {

// These are indexes into the editor's 256-colour palette, where 255 is white.
constexpr uint8_t kTextColour = 210;
constexpr uint8_t kCommentColour = 131;
constexpr uint8_t kViewColour = 230;
constexpr uint8_t kSelectionColour = 47;
constexpr uint8_t kCursorColour = 255;
constexpr uint8_t kLineBoxColour = 7;
constexpr uint8_t kHelpBoxColour = 218;
constexpr uint8_t kHelpTextColour = 255;
// Each character cell is 8 by 12 pixels, and screen row r starts at y = 3 + 12r.
constexpr int32_t kCellWidth = 8;
constexpr int32_t kCellHeight = 12;
constexpr int32_t kTopMargin = 3;
// The status help advances one field every 64 polls, so the 8 fields cycle every 512 polls.
constexpr int32_t kPollsPerHelpField = 64;
// Each entry is 16 characters, which is 128 pixels and fills the help box drawn from x 511 to 639.
constexpr const char* kKeyHelp[] = {" Shft+Crs=range ", "    F1=load     ", "    F2=save     ",
                                    "F4/F3=store/find", "^+U/R=undo/redo ", "Ctrl+A=indentall",
                                    "Alt+D=deleteline", "^+C/V=copy/paste"};

constexpr uint8_t kScanA = 30, kScanC = 46, kScanD = 32, kScanH = 35, kScanR = 19, kScanU = 22, kScanV = 47,
                  kScanX = 45;

enum class ReadOutcome { Read, Missing, Unreadable, TooLarge };

ReadOutcome readFile(const std::string& path, std::string& bytes) {
  struct stat st {};
  // stat runs before the file is opened, so a missing file can be told apart from an unreadable
  // one. A directory or a file over kBrainTextCapacity is also refused before any read.
  if (stat(path.c_str(), &st) != 0) return ReadOutcome::Missing;
  if (!S_ISREG(st.st_mode)) return ReadOutcome::Unreadable;
  if (static_cast<uint64_t>(st.st_size) > kBrainTextCapacity) return ReadOutcome::TooLarge;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return ReadOutcome::Unreadable;
  bytes.assign(static_cast<size_t>(st.st_size), '\0');
  // An empty file skips fread and is read as empty text.
  size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
  // A file that shrank while it was read keeps what was there.
  bytes.resize(got);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return failed ? ReadOutcome::Unreadable : ReadOutcome::Read;
}

// Clipboard text as the editor holds it: TAB as three spaces, only CR and 32 to 122 kept.
std::string pastable(std::string_view bytes) {
  std::string text = normaliseBrainText(bytes);
  // The last normalised character is dropped unless the clipboard bytes themselves ended in CR.
  if (bytes.empty() || bytes.back() != '\r') text.pop_back();
  return text;
}

ClipboardBlock& clipboard() {
  // The block is created on the first call and shared by every copy and paste after it.
  static auto block = std::make_unique<ClipboardBlock>();
  return *block;
}

void copyToClipboard(const std::string& text) {
  // An empty selection leaves the clipboard as it was.
  if (text.empty()) return;
  ClipboardBlock& block = clipboard();
  block.tag = kClipboardTag;
  // Text longer than kClipboardCapacity is cut to it.
  block.count = static_cast<uint32_t>(std::min<size_t>(text.size(), kClipboardCapacity));
  std::memcpy(block.chars, text.data(), block.count);
  copyOut(block);
}

std::string pasteFromClipboard() {
  ClipboardBlock& block = clipboard();
  pasteIn(block);
  // A block without the tag pastes nothing.
  if (block.tag != kClipboardTag) return {};
  // The count is clamped, so a bad count never reads past chars.
  return pastable(std::string_view(block.chars, std::min(block.count, kClipboardCapacity)));
}

// The selection runs half-open between the cursor and selectionEnd, whichever comes first. For
// cursor (2,5) and end (1,3), the two are swapped: (1,3) is inside and (2,5) is not.
bool inSelection(const BrainText& t, int32_t line, int32_t column) {
  if (!t.hasSelection()) return false;
  TextPlace a = t.cursor(), b = t.selectionEnd();
  auto before = [](TextPlace p, TextPlace q) {
    return p.line < q.line || (p.line == q.line && p.column < q.column);
  };
  if (before(b, a)) std::swap(a, b);
  TextPlace here{line, column};
  return !before(here, a) && before(here, b);
}

void drawEditor(Engine& engine, const BrainText& t, EditMode mode, int32_t helpField) {
  uiClear(engine);
  const uint8_t textColour = mode == EditMode::View ? kViewColour : kTextColour;
  const uint8_t commentColour = mode == EditMode::View ? kViewColour : kCommentColour;
  const int32_t lines = t.lineCount();
  // Only rows that fit the screen and exist are drawn, and each line is clipped to kEditorColumns.
  for (int32_t row = 0; row < kEditorRows && t.topLine() + row < lines; ++row) {
    const int32_t line = t.topLine() + row;
    std::string_view text = t.lineText(line);
    const int32_t y = kTopMargin + row * kCellHeight;
    uint8_t colour = textColour;
    for (int32_t col = 0; col < static_cast<int32_t>(text.size()) && col < kEditorColumns; ++col) {
      // A ';' turns the rest of its line to the comment colour. View mode uses one colour for text
      // and comments alike.
      if (text[static_cast<size_t>(col)] == ';') colour = commentColour;
      if (inSelection(t, line, col))
        uiFillRect(engine, col * kCellWidth, y, col * kCellWidth + kCellWidth - 1, y + kCellHeight - 1,
                   kSelectionColour);
      uiDrawText(engine, col * kCellWidth, y, text.substr(static_cast<size_t>(col), 1), colour);
    }
    // A selection also covers the line end it runs across.
    if (inSelection(t, line, static_cast<int32_t>(text.size())) && text.size() < kEditorColumns)
      uiFillRect(engine, static_cast<int32_t>(text.size()) * kCellWidth, y,
                 static_cast<int32_t>(text.size()) * kCellWidth + kCellWidth - 1, y + kCellHeight - 1,
                 kSelectionColour);
  }
  // The cursor underline and the two status boxes appear only in Edit mode.
  if (mode == EditMode::Edit) {
    const int32_t cx = t.cursor().column * kCellWidth, cy = kTopMargin + t.cursorRow() * kCellHeight;
    uiHorizontalLine(engine, cx, cx + kCellWidth - 1, cy + kCellHeight - 1, kCursorColour);
    // The bottom line's text sits as low as the font lets it stay on the surface.
    const int32_t textY = std::min(470, kUiHeight - 1 - uiFontHeight(engine));
    uiFillRect(engine, 479, 470, 511, 479, kLineBoxColour);
    // The line number is shown counting from 1.
    uiDrawText(engine, 482, textY, std::to_string(t.cursor().line + 1), kHelpTextColour);
    uiFillRect(engine, 511, 470, 639, 479, kHelpBoxColour);
    uiDrawText(engine, 513, textY, kKeyHelp[helpField], kHelpTextColour);
  }
  uiPresent(engine);
}

// What a key does in the editor; answers the exit code when the key leaves.
std::optional<int> applyKey(BrainText& t, const UiEvent& e, EditMode mode) {
  // Esc leaves in both modes, and navigation and search work in View mode too. Every key after the
  // first switch changes text, so those keys act only in Edit mode.
  const bool edit = mode == EditMode::Edit;
  const uint8_t k = e.scanCode;
  if (k == kScanEsc) return kEditTextEsc;
  if (edit && k == kScanF1) return kEditTextLoad;
  if (edit && k == kScanF2) return kEditTextSave;
  if (edit && e.ctrl && k == kScanH) return kEditTextHelp;
  switch (k) {
    case kScanUp:
      t.up(e.shift);
      return std::nullopt;
    case kScanDown:
      t.down(e.shift);
      return std::nullopt;
    case kScanLeft:
      t.left(e.shift);
      return std::nullopt;
    case kScanRight:
      t.right(e.shift);
      return std::nullopt;
    case kScanHome:
      t.home(e.shift);
      return std::nullopt;
    case kScanEnd:
      t.end(e.shift);
      return std::nullopt;
    case kScanPageUp:
      t.pageUp();
      return std::nullopt;
    case kScanPageDown:
      t.pageDown();
      return std::nullopt;
    case kScanF4:
      t.storeSearch();
      return std::nullopt;
    case kScanF3:
      t.findNext();
      return std::nullopt;
    default:
      break;
  }
  if (!edit) return std::nullopt;
  // With Ctrl held, any key outside the listed ones does nothing rather than typing.
  if (e.ctrl) {
    if (k == kScanA) t.indentAllLines();
    if (k == kScanC) copyToClipboard(t.selectedText());
    if (k == kScanX) copyToClipboard(t.cut());
    if (k == kScanV) t.paste(pasteFromClipboard());
    if (k == kScanU) t.undo();
    if (k == kScanR) t.redo();
    return std::nullopt;
  }
  if (e.alt) {
    if (k == kScanD) t.deleteLine();
    return std::nullopt;
  }
  switch (k) {
    case kScanEnter:
      t.enter();
      break;
    case kScanBackspace:
      t.backspace();
      break;
    case kScanDelete:
      t.deleteForward();
      break;
    case kScanTab:
      t.tab();
      break;
    default:
      // Only codes 32 to 'z' (122) are typed, the same range pastable keeps. A character such as
      // '{' is ignored.
      if (e.character >= 32 && e.character <= 'z') t.typeCharacter(static_cast<char>(e.character));
      break;
  }
  return std::nullopt;
}

}  // namespace

int editText(Engine& engine, const std::string& path, EditMode mode) {
  std::string bytes;
  switch (readFile(path, bytes)) {
    case ReadOutcome::Read:
      break;
    case ReadOutcome::Missing:
      // A missing file is an error only when viewing. When editing, it opens as empty text and is
      // created when saved.
      if (mode == EditMode::View) {
        editorMessageBox(engine, "File not found:|" + path, " OK ", "");
        return kEditTextEsc;
      }
      break;
    case ReadOutcome::Unreadable:
      editorMessageBox(engine, "Couldn't read the file|" + path, " OK ", "");
      return kEditTextEsc;
    case ReadOutcome::TooLarge:
      editorMessageBox(engine, "The file is too large for the text editor:|" + path, " OK ", "");
      return kEditTextEsc;
  }
  std::string text = normaliseBrainText(bytes);
  // Breaking long lines can lengthen the text, so the capacity is checked after it.
  if (mode == EditMode::Edit) text = breakLongLines(std::move(text));
  if (text.size() > kBrainTextCapacity) {
    editorMessageBox(engine, "The file is too large for the text editor:|" + path, " OK ", "");
    return kEditTextEsc;
  }
  BrainText t(std::move(text));
  EditorSettings* settings = engine.session ? &engine.session->settings : nullptr;
  // The view and cursor come back only for the text they were kept for.
  if (settings && settings->brainTextLength == static_cast<int32_t>(t.text().size())) {
    int32_t topLine = 0;
    const size_t topOffset = static_cast<size_t>(std::max(0, settings->brainFirstLine));
    for (size_t i = 0; i < topOffset && i < t.text().size(); ++i)
      if (t.text()[i] == '\r') ++topLine;
    t.place(topLine, {topLine + settings->brainCursorRow, settings->brainCursorColumn});
  }
  t.snapshot();

  // The waits let a key or button still held from before the editor opened settle before the first
  // poll.
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  int32_t polls = 0, helpField = 0;
  drawEditor(engine, t, mode, helpField);
  UiInput input(engine);
  UiEvent e;
  int exitCode = kEditTextEsc;
  for (;;) {
    // When polling stops, exitCode stays kEditTextEsc, and Edit mode still saves.
    if (!input.poll(e)) break;
    bool redraw = false;
    if (++polls % kPollsPerHelpField == 0) {
      helpField = (helpField + 1) % static_cast<int32_t>(std::size(kKeyHelp));
      // The help text appears only in Edit mode, so View mode needs no redraw when the field
      // changes.
      redraw = mode == EditMode::Edit;
    }
    if (e.key) {
      if (std::optional<int> leave = applyKey(t, e, mode)) {
        exitCode = *leave;
        break;
      }
      redraw = true;
    }
    // The row is clamped to the visible rows, while the column is passed on as it is.
    const int32_t column = e.x / kCellWidth, row = std::clamp(e.y / kCellHeight, 0, kEditorRows - 1);
    if (e.leftClick) {
      t.click(column, row);
      redraw = true;
    } else if (e.leftHeld && e.moved) {
      t.drag(column, row);
      redraw = true;
    }
    if (e.wheel != 0) {
      t.scroll(3 * e.wheel);
      redraw = true;
    }
    if (redraw) drawEditor(engine, t, mode, helpField);
    // The loop ends only when an event carries nothing and uiKeepWaiting answers false.
    if (!e.any() && !uiKeepWaiting(engine)) break;
  }

  if (mode == EditMode::Edit) {
    // Every exit code saves here, Esc included. A failed save is reported, and the view is still
    // stored.
    if (!replaceFile(path, withCrLfLineEnds(t.text()))) {
      engine.log.warn("Couldn't write " + path);
      editorMessageBox(engine, "Couldn't save the file|" + path, " OK ", "");
    }
  }
  if (settings) {
    // Stores the top line's character offset rather than its number, matching the CR count done on
    // load.
    settings->brainFirstLine = static_cast<int32_t>(t.lineStart(t.topLine()));
    settings->brainTextLength = static_cast<int32_t>(t.text().size());
    settings->brainCursorColumn = t.cursor().column;
    settings->brainCursorRow = t.cursorRow();
  }
  uiClearDisplay(engine);
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  return exitCode;
}

BrainHeaderScreens editorHeaderScreens(Engine& engine) {
  BrainHeaderScreens screens;
  // Both screens capture engine by reference, so the returned screens must not outlive it.
  screens.editParameters = [&engine](int32_t element) { editParameters(engine, element); };
  screens.showMessage = [&engine](std::string_view text) {
    editorMessageBox(engine, std::string(text), " OK ", "");
  };
  return screens;
}

bool brainEditorTask(Engine& engine) {
  ProjectState& project = engine.session->project;
  const int32_t element = engine.editorElement;
  if (element < 0 || element > project.lastElement) {
    engine.log.warn("The brain editor has no element " + std::to_string(element));
    return false;
  }
  std::string path = lineFieldText(engine.strings, project.line(element), line_field::kBrain);
  // "-" stands for no brain file, just like an empty field.
  if (path.empty() || path == "-") {
    engine.log.warn("Element " + std::to_string(element) + " has no brain file to edit");
    return false;
  }
  // A relative path is resolved under the base directory, with a leading "./" removed first.
  if (path.front() != '/')
    path = engine.paths.baseDirectory->str() + (path.starts_with("./") ? path.substr(2) : path);
  int code = editText(engine, path, EditMode::Edit);
  engine.log.warn("The brain editor ended with code " + std::to_string(code));
  // A changed header resets the element's configuration to the new defaults.
  checkHeaderAfterEdit(engine.strings, project.line(element), editorHeaderScreens(engine));
  return true;
}

}  // namespace quarn
