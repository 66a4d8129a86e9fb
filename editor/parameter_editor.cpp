/*
 * Reads an element's brain file, builds a description from its leading comment lines, and lets the
 * user step through the element's non-text parameters one at a time, writing each change straight
 * into the element's line. When the brain has no such parameter, an info panel is shown instead.
 * editParameters tracks two positions: v, the parameter's index among all of them, and w, its
 * 1-based ordinal among the editable ones. Both are restored from line fields on entry and saved
 * on every exit. Each pass of the outer loop settles v on an editable parameter and redraws. The
 * inner loop then runs until a page turn, reset, group apply or element choice asks for a new
 * pass, or until Esc, the close box or the end of input ends the screen.
 */
#include "editor/parameter_editor.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "brain/compiler/brain_header.h"
#include "brain/compiler/element_parameters.h"
#include "core/bitmap_font.h"
#include "core/engine.h"
#include "editor/editor_messages.h"
#include "editor/list_chooser.h"
#include "editor/text_input.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "editor/ui_panels.h"
#include "platform/input_waits.h"
#include "project/project_session.h"
#include "world/element_kinds.h"
#include "world/element_line.h"

namespace quarn {

namespace {

// Both limits are drawn widths in pixels, passed to cutDescription for the editor screen and the
// info panel.
constexpr int32_t kEditorDescriptionLimit = 3600;
constexpr int32_t kInfoDescriptionLimit = 5000;
// A larger brain file is not refused; only its first 1 MiB is read.
constexpr size_t kMaxBrainBytes = 1 << 20;
constexpr uint8_t kLabelColour = 255;
constexpr uint8_t kFieldColour = 0;

// Strips only spaces and tabs; an all-blank view gives an empty string, e.g. "  abc \t" gives
// "abc".
std::string trimmed(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// The brain file's text, or nothing when it is not a readable file of a sane size.
bool readBrain(const std::string& path, std::string& source) {
  // stat comes first so that a folder or other non-regular path is refused before it is opened.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  source.assign(std::min<size_t>(static_cast<size_t>(st.st_size), kMaxBrainBytes), '\0');
  // Keeps just the bytes fread returned; an empty file skips the read and still counts as found,
  // with an empty source.
  source.resize(source.empty() ? 0 : std::fread(source.data(), 1, source.size(), f));
  std::fclose(f);
  return true;
}

// The description cut at the first word at which its drawn width reaches the limit.
std::string cutDescription(const Engine& engine, const std::string& text, int32_t limit) {
  // Text narrower than the limit comes back whole. Otherwise each prefix ending before a space is
  // measured, and the first prefix that reaches the limit is dropped. Only the words before it are
  // kept, with their trailing space, followed by "...": for "aa bb cc", if "aa bb" reaches the
  // limit, the result is "aa ...".
  if (uiTextWidth(engine, text) < limit) return text;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    if (uiTextWidth(engine, text.substr(0, end)) >= limit) return text.substr(0, at) + "...";
    at = end + 1;
  }
  // Reached only when no measured prefix reaches the limit, as when a trailing space is what
  // carries the whole text over it.
  return text;
}

// atoi, so an empty or non-numeric field reads as 0.
int32_t numberField(Engine& engine, const EngineString& line, int32_t n) {
  std::string text = lineFieldText(engine.strings, line, n);
  return std::atoi(text.c_str());
}

std::string brainPath(Engine& engine, const EngineString& line) {
  std::string path = lineFieldText(engine.strings, line, line_field::kBrain);
  // An empty path, "-" or an absolute path is returned as it is; anything else is taken relative
  // to the base directory, with a leading "./" dropped.
  if (path.empty() || path == "-" || path.front() == '/') return path;
  return engine.paths.baseDirectory->str() + (path.starts_with("./") ? path.substr(2) : path);
}

std::string titleOf(Engine& engine, const EngineString& line) {
  return lineFieldText(engine.strings, line, line_field::kName) + " (" +
         std::string(displayName(numberField(engine, line, line_field::kKind))) + ")";
}

// The parameters of type kParameterVariable are the text ones this screen steps over.
bool isText(Engine& engine, const EngineString& line, int32_t v) {
  return parameterType(engine.strings, line, v) == kParameterVariable;
}

// Button ids from addButton; -1 stays for a button not drawn this pass, and hits below 0 are
// skipped before comparison, so an absent button never matches.
struct Widgets {
  int32_t previous = -1, next = -1, reset = -1, group = -1, value = -1;
  UiRect field;
};

}  // namespace

std::string brainDescription(std::string_view source) {
  std::string description;
  size_t at = 0;
  // A line ends at '\r' or '\n'. A line without ';', or with nothing after it, ends the
  // description. For example, "; Moves\n; fast\nx" gives "Moves fast ".
  while (at < source.size()) {
    size_t end = source.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(at, end - at);
    size_t semicolon = line.find(';');
    std::string comment =
        semicolon == std::string_view::npos ? std::string() : trimmed(line.substr(semicolon + 1));
    if (comment.empty()) break;
    description += comment + " ";
    at = end + 1;
    // Skips the '\n' of a "\r\n" pair; otherwise the empty line between them would end the
    // description after its first line.
    if (end < source.size() && source[end] == '\r' && at < source.size() && source[at] == '\n') ++at;
  }
  return description;
}

void showInfoPanel(Engine& engine, int32_t elementIndex) {
  ProjectState& project = engine.session->project;
  if (elementIndex < 0 || elementIndex > project.lastElement) return;
  EngineString& line = project.line(elementIndex);
  std::string source;
  // The result is not checked; a missing brain just leaves the description empty under the title.
  readBrain(brainPath(engine, line), source);
  uiClear(engine);
  clearButtons();
  drawPanel(engine, 20, 100, 620, 371, true);
  uiDrawCentred(engine, 360, 113, titleOf(engine, line), kLabelColour);
  uiDrawWrapped(engine, 40, 166, 600, 350,
                cutDescription(engine, brainDescription(source), kInfoDescriptionLimit),
                skinColour(engine, SkinColour::DialogText));
  uiPresent(engine);
  engine.log.shown(titleOf(engine, line));
  UiInput input(engine);
  UiEvent e;
  while (input.next(e)) {
    if (e.leftClick || e.rightClick || (e.key && e.scanCode == kScanEsc)) break;
  }
  uiClearDisplay(engine);
  waitMouseReleased(engine);
}

int32_t chooseElement(Engine& engine, std::string_view title) {
  ProjectState& project = engine.session->project;
  std::vector<std::string> items;
  // Items follow element order, so the chooser's index is the element index, and -1 passes through
  // unchanged.
  for (int32_t i = 0; i <= project.lastElement; ++i)
    items.push_back(std::to_string(i) + "  " +
                    lineFieldText(engine.strings, project.line(i), line_field::kName));
  return chooseFromList(engine, title, items);
}

void editParameters(Engine& engine, int32_t elementIndex) {
  ProjectState& project = engine.session->project;
  if (elementIndex < 0 || elementIndex > project.lastElement) return;
  StringState& st = engine.strings;
  EngineString& line = project.line(elementIndex);
  std::string source;
  if (!readBrain(brainPath(engine, line), source)) {
    engine.log.warn("The element parameter editor found no brain for element " +
                    std::to_string(elementIndex));
    return;
  }
  const int32_t n = parameterCount(st, line);
  int32_t editable = 0;
  for (int32_t i = 0; i < n; ++i)
    if (!isText(engine, line, i)) ++editable;
  // Also covers a brain with no parameters at all (n == 0), which keeps the clamps below from
  // getting an empty range.
  if (editable == 0) {
    showInfoPanel(engine, elementIndex);
    return;
  }
  const int32_t groupMode = numberField(engine, line, kGroupModeField);
  // The ordinal is stored minus one, hence the +1. A stored 2 gives w = 3, clamped to [1,
  // editable].
  int32_t v = std::clamp(numberField(engine, line, kLastParameterField), 0, n - 1);
  int32_t w = std::clamp(numberField(engine, line, kLastOrdinalField) + 1, 1, editable);
  // The stepping direction for skipping text parameters, set by the last page turn.
  int32_t direction = 1;
  const std::string description = cutDescription(engine, brainDescription(source), kEditorDescriptionLimit);
  const std::string title = titleOf(engine, line);

  waitMouseReleased(engine);
  waitKeysReleased(engine);
  UiInput input(engine);
  UiEvent e;
  bool leave = false;
  while (!leave) {
    // Text parameters are not edited here: step over them in the direction of travel, and
    // turn back at either end.
    for (int32_t tries = 0; tries < 2 * n && isText(engine, line, v); ++tries) {
      if (v + direction < 0 || v + direction >= n) direction = -direction;
      v += direction;
    }
    const int32_t type = parameterType(st, line, v);
    EditedField field{parameterValue(st, line, v), ""};

    Widgets wd;
    // Group mode 1 moves the value field left to 100..340, so that the group button at 342..540
    // sits beside it.
    const int32_t fx1 = groupMode == 1 ? 100 : 200, fx2 = groupMode == 1 ? 340 : 440;
    wd.field = {fx1, 360, fx2, 390};
    // Re-adds every button after clearButtons, so the ids in wd are fresh after each redraw;
    // by-reference capture shows the field's current text.
    auto draw = [&] {
      uiClear(engine);
      clearButtons();
      drawPanel(engine, 20, 0, 620, 168, true);
      drawPanel(engine, 20, 172, 620, 476, false);
      uiDrawCentred(engine, 370, 13, title, kLabelColour);
      uiDrawCentred(engine, 320, 464,
                    "Editing Parameter " + std::to_string(w) + " of " + std::to_string(editable) +
                        " (PagUp/PagDown keys = Previous/Next)",
                    kLabelColour);
      const uint8_t textColour = skinColour(engine, SkinColour::DialogText);
      // The lower box describes the parameter by its ordinal w - 1 among the editable ones, not by
      // v.
      uiDrawWrapped(engine, 40, 64, 600, 136, description, textColour);
      // The box starts under the lower panel's title strip.
      uiDrawWrapped(engine, 100, 200, 540, 356, userParameterDescription(source, w - 1), textColour);
      if (editable > 1) {
        wd.previous = addButton(engine, 292, 424, 318, 442, ButtonStyle::Normal);
        buttonLabel(engine, "<<", wd.previous);
        wd.next = addButton(engine, 322, 424, 348, 442, ButtonStyle::Normal);
        buttonLabel(engine, ">>", wd.next);
      }
      wd.reset = addButton(engine, 270, 142, 370, 166, ButtonStyle::Normal);
      buttonLabel(engine, "Reset", wd.reset);
      if (groupMode > 0) {
        wd.group = addButton(engine, 342, 360, 540, 390, ButtonStyle::Normal);
        buttonLabel(engine, "Apply Setting To Group", wd.group);
      }
      if (type == kParameterElement) {
        wd.value = addButton(engine, fx1, 360, fx2, 390, ButtonStyle::Alternate);
        // The value is read as an element index with atoi; a negative index or one past
        // lastElement shows "(none)".
        const int32_t target = std::atoi(field.text().c_str());
        std::string name = target >= 0 && target <= project.lastElement
                               ? lineFieldText(st, project.line(target), line_field::kName)
                               : "(none)";
        buttonLabel(engine, name, wd.value);
      } else {
        drawButtonFrame(engine, fx1, 360, fx2, 390, ButtonStyle::Alternate);
        uiFillRect(engine, fx1 + 4, 364, fx2 - 5, 385, kFieldColour);
        // Centres the text on y = 375, the middle of the 360..390 field. The underline cursor is
        // drawn after the width of field.left.
        const int32_t tx = fx1 + 8, ty = 375 - uiFontHeight(engine) / 2;
        uiDrawText(engine, tx, ty, field.text(), kLabelColour);
        const int32_t cx = tx + uiTextWidth(engine, field.left);
        uiHorizontalLine(engine, cx, cx + 6, ty + uiFontHeight(engine) + 1, kLabelColour);
      }
      uiPresent(engine);
    };
    draw();

    // Set to end the inner loop, so that the outer loop re-settles v and rebuilds the screen for
    // it.
    bool next = false;
    // Page Down and the next button go one parameter on, Page Up and the previous one back.
    auto turnPage = [&](bool forward) {
      // At either end w stays, and so does v, only the screen redraws. Otherwise v moves one
      // index, and the outer loop skips text parameters the same way. With types number, text,
      // number, v = 0 and w = 1, forward gives w = 2 and v = 1, then v = 2.
      if (forward && w < editable) {
        ++w;
        v = std::min(n - 1, v + 1);
      } else if (!forward && w > 1) {
        --w;
        v = std::max(0, v - 1);
      }
      direction = forward ? 1 : -1;
      next = true;
    };
    while (!next) {
      // The end of input leaves as Esc does, and the positions are still saved below.
      if (!input.next(e)) {
        leave = true;
        break;
      }
      if (e.key) {
        if (e.scanCode == kScanEsc) {
          leave = true;
          break;
        }
        if (e.scanCode == kScanPageDown || e.scanCode == kScanPageUp) {
          turnPage(e.scanCode == kScanPageDown);
          break;
        }
        if (type != kParameterElement) {
          // Typing is allowed while about one average character still fits and the text has fewer
          // than 256 bytes. With fx1 = 200 and fx2 = 440, the room is 224 pixels.
          const int32_t fieldWidth = fx2 - fx1 - 16;
          const bool room = uiTextWidth(engine, field.text()) + uiAverageCharWidth(engine) < fieldWidth &&
                            field.text().size() < 256;
          if (editFieldKey(field, e, room)) {
            // Each edit goes straight into the line, so leaving with Esc keeps what was typed.
            setParameterValue(st, line, v, field.text());
            draw();
          }
        }
      }
      // Key events fall through here and are skipped unless they also carry a left click.
      if (!e.leftClick) continue;
      const int32_t hit = hitTest(engine, e.x, e.y);
      if (hit == kCloseBoxHit) {
        leave = true;
        break;
      }
      if (hit < 0) continue;
      if (hit == wd.previous || hit == wd.next) {
        turnPage(hit == wd.next);
      } else if (hit == wd.reset) {
        // YES is answer 1 and reloads the parameters through readHeaderParameters. Either answer
        // redraws.
        if (editorMessageBox(
                engine, "Are you sure you want to reset the|current element's parameters to default values?",
                " YES ", " NO ") == 1)
          readHeaderParameters(st, line);
        next = true;
      } else if (hit == wd.group) {
        const std::string key = lineFieldText(st, line, kGroupKeyField);
        const std::string signature = lineFieldText(st, line, line_field::kSignature);
        const std::string value = parameterValue(st, line, v);
        // Copies the value to parameter index v of every element, this one included, whose group
        // key and signature equal this element's.
        for (int32_t j = 0; j <= project.lastElement; ++j) {
          EngineString& other = project.line(j);
          if (lineFieldText(st, other, kGroupKeyField) == key &&
              lineFieldText(st, other, line_field::kSignature) == signature)
            setParameterValue(st, other, v, value);
        }
        next = true;
      } else if (hit == wd.value) {
        const int32_t chosen = chooseElement(engine, "Choose an element");
        // A cancelled choice (-1) leaves the value as it was.
        if (chosen >= 0) setParameterValue(st, line, v, std::to_string(chosen));
        next = true;
      }
    }
  }
  setLineField(st, line, kLastParameterField, std::to_string(v));
  // Stored minus one, matching the +1 applied on entry.
  setLineField(st, line, kLastOrdinalField, std::to_string(w - 1));
  clearButtons();
  uiClearDisplay(engine);
  waitMouseReleased(engine);
  waitKeysReleased(engine);
}

bool parameterEditorTask(Engine& engine) {
  // Always reports true, whatever the editor did.
  editParameters(engine, engine.editorElement);
  return true;
}

}  // namespace quarn
