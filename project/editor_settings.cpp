/*
 * Loads and saves the editor's 20-line settings file quarn.ini, together with the current paths
 * file. numberLines maps each line to the integer member it holds, with null at the two text
 * lines, 18 and 19. Because of that shared table, loading and saving walk the lines in the same
 * order. Loading reads over the values already in the settings, so a line that is missing or not
 * an integer keeps its old value.
 */
#include "project/editor_settings.h"

#include "project/file_text.h"
#include "core/staged_file.h"
#include "world/element_line.h"

namespace quarn {

namespace {

constexpr size_t kMaxSettingsBytes = 1 << 20;
constexpr int kTextLine = 17;    // line 18, from 0
constexpr int kHeaderLine = 18;  // line 19

// The integer lines in file order (every line but 18 and 19).
std::array<int32_t*, kEditorSettingsLines> numberLines(EditorSettings& s) {
  // The null entries must stay at kTextLine and kHeaderLine: both loops test those indices before
  // dereferencing an entry.
  return {&s.viewMode,
          &s.viewZoom,
          &s.viewValue,
          &s.brainFirstLine,
          &s.brainTextLength,
          &s.brainCursorColumn,
          &s.brainCursorRow,
          &s.brainHeaderValues[0],
          &s.brainHeaderValues[1],
          &s.brainHeaderValues[2],
          &s.brainHeaderValues[3],
          &s.editorValues[0],
          &s.editorValues[1],
          &s.brainRuntimeValue,
          &s.runPipelineValue,
          &s.kitNumber,
          &s.kitPage,
          nullptr,
          nullptr,
          &s.lastValue};
}

bool isInteger(std::string_view text) {
  // Empty text and text with a decimal point are both rejected, so "12.5" keeps the old value.
  return !text.empty() && isNumericText(text) && text.find('.') == std::string_view::npos;
}

}  // namespace

std::string editorSettingsFile(std::string_view data) { return std::string(data) + "quarn.ini"; }

void LoadEditorSettings(EditorSettings& settings, CurrentPaths& paths, std::string_view data,
                        std::string_view base, const WarningSink& warn) {
  // The current paths are loaded first, whatever becomes of quarn.ini.
  LoadCurrentPaths(paths, base, warn);
  std::string file = editorSettingsFile(data);
  std::string bytes;
  FileRead r = readFileBytes(file, kMaxSettingsBytes, bytes);
  if (r != FileRead::Ok) {
    if (r != FileRead::Missing) warnTo(warn, file + " cannot be read; view settings reset");
    // On a read failure only the three view values are reset; every other setting keeps its value.
    settings.viewMode = 0;
    settings.viewZoom = 512;
    settings.viewValue = 0;
    return;
  }
  SplitText split = splitLines(bytes);
  if (split.lines.size() < static_cast<size_t>(kEditorSettingsLines)) {
    warnTo(warn, file + " holds " + std::to_string(split.lines.size()) +
                     " of 20 lines; the rest keep their values");
  }
  auto numbers = numberLines(settings);
  // Stops at 20 entries, so extra lines in the file are ignored.
  for (size_t i = 0; i < split.lines.size() && i < numbers.size(); ++i) {
    std::string_view line = split.lines[i];
    if (i == kTextLine) {
      settings.text = line;
    } else if (i == kHeaderLine) {
      settings.projectHeader = line;
    } else if (isInteger(line)) {
      *numbers[i] = recordValueOfText(line, FieldUnit::Integer);
    } else {
      // The bad line is quoted up to its first 40 characters.
      warnTo(warn, file + ": line " + std::to_string(i + 1) + " \"" + std::string(line.substr(0, 40)) +
                       "\" is not a number; kept " + std::to_string(*numbers[i]));
    }
  }
}

bool SaveEditorSettings(const EditorSettings& settings, const CurrentPaths& paths, std::string_view data,
                        std::string_view base, const WarningSink& warn, bool withCurrentPaths) {
  // numberLines needs a non-const reference, so it reads from a copy of the settings.
  EditorSettings copy = settings;
  auto numbers = numberLines(copy);
  std::string text;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i == kTextLine) {
      text += settings.text;
    } else if (i == kHeaderLine) {
      text += settings.projectHeader;
    } else {
      text += std::to_string(*numbers[i]);
    }
    text += "\r\n";
  }
  std::string file = editorSettingsFile(data);
  bool ok = replaceFile(file, text);
  if (!ok) warnTo(warn, "cannot write " + file);
  if (!withCurrentPaths) return ok;
  // The current paths are saved even when quarn.ini was not written; the answer is false if either
  // write failed.
  return SaveCurrentPaths(paths, base, warn) && ok;
}

}  // namespace quarn
