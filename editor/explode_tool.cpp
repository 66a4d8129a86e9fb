/*
 * Runs the explode generator. The user picks a visual, then edits the working script in a loop
 * that can also save it under brains/ or replace it from there, and the loop ends only once the
 * script parses or the user aborts. After a warning that the visual will be overwritten, the
 * parsed settings and the engine's sine table go to explodeVisual, whose frame count (negative on
 * failure) decides the closing message. The working script is a plain file shared by the editor,
 * the save and load helpers and the parser, so each step reads what the previous one wrote.
 */
#include "editor/explode_tool.h"

#include <span>
#include <string>

#include "core/engine.h"
#include "core/file_bytes.h"
#include "core/staged_file.h"
#include "editor/brain_editor.h"
#include "editor/editor_messages.h"
#include "editor/file_selector.h"
#include "editor/picture_browser.h"
#include "editor/text_input.h"
#include "project/explode_frames.h"
#include "project/explode_script.h"

namespace quarn {

namespace {

// Scripts are a few lines; a hundred thousand of them still fit well inside this.
constexpr size_t kMaxScriptBytes = 16u << 20;
constexpr int32_t kVisualCategory = 7;

// Strips the folder and the last extension, so "visuals/ship.vis" gives "ship". A path without '/'
// also works, because npos + 1 wraps to 0.
std::string nameOf(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (const size_t dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
  return name;
}

// "Save current script as...": repeats until a name is given; false when the user gave up.
void saveScriptAs(Engine& engine, const std::string& current, const std::string& brains) {
  // The prompt starts with "myexp". A rejected name (empty or containing '/') is offered again as
  // the next prompt's text.
  std::string name = "myexp";
  for (;;) {
    bool answered = false;
    name = textInput(engine, 400, 255, 0, name, "Save current script as...", &answered);
    // Cancelling the prompt leaves without saving.
    if (!answered) return;
    if (!name.empty() && name.find('/') == std::string::npos) break;
  }
  const std::string target = brains + name + ".exp";
  // Only an existing target asks for confirmation, and any button but CONTINUE (1) aborts.
  if (fileIsPresent(target) &&
      editorMessageBox(engine, "Using the name '" + name + "' you will overwrite an existing script",
                       " CONTINUE ", " ABORT ") != 1)
    return;
  std::string bytes;
  // Copies the working script file's bytes, so what editText last stored in current is what gets
  // saved.
  if (readFileBytes(current, kMaxScriptBytes, bytes) != FileRead::Ok || !replaceFile(target, bytes))
    editorMessageBox(engine, "Couldn't save the script as " + target, " OK ", "");
}

void loadScript(Engine& engine, const std::string& current, const std::string& brains) {
  if (editorMessageBox(engine, "Load script. Current script modifications will be lost!", " OK ",
                       " CANCEL ") != 1)
    return;
  // selectFile gives "" when the user leaves without a file.
  const std::string chosen = selectFile(engine, brains, "*.exp");
  if (chosen.empty()) return;
  std::string bytes;
  // The chosen file's bytes replace the working copy, so the next editText pass shows them.
  if (readFileBytes(chosen, kMaxScriptBytes, bytes) != FileRead::Ok || !replaceFile(current, bytes))
    editorMessageBox(engine, "Couldn't load the script " + chosen, " OK ", "");
}

}  // namespace

bool explodeToolTask(Engine& engine) {
  const std::string base = engine.paths.baseDirectory->str();
  const std::string current = engine.paths.dataDirectory->str() + "current.exp";
  const std::string brains = base + "brains/";
  const std::string visual = browsePictures(engine, base + "visuals/", kVisualCategory);
  // With no visual chosen the tool leaves at once, before any file is touched.
  if (visual.empty()) return false;
  // A missing working script is seeded with the default one; a failure to write it is only logged.
  if (!fileIsPresent(current) && !replaceFile(current, defaultExplodeScript()))
    engine.log.warn("Couldn't write " + current);

  // The script is edited until it reads well or the user leaves the editor with Esc.
  ExplodeSettings settings;
  for (;;) {
    // editText returns the key that ended editing. Save and load reopen the editor afterwards, and
    // any other key but Esc does too.
    const int key = editText(engine, current, EditMode::Edit);
    if (key == kEditTextSave) {
      saveScriptAs(engine, current, brains);
      continue;
    }
    if (key == kEditTextLoad) {
      loadScript(engine, current, brains);
      continue;
    }
    if (key != kEditTextEsc) continue;
    std::string text, problem;
    const FileRead read = readFileBytes(current, kMaxScriptBytes, text);
    // Reset before each parse so that no value from a failed attempt carries into the next.
    settings = ExplodeSettings{};
    // A missing file is not reported here: its empty text goes to the parser, which decides.
    if (read != FileRead::Ok && read != FileRead::Missing) problem = "Couldn't read the script " + current;
    if (problem.empty() && parseExplodeScript(text, settings, problem)) break;
    // EDIT (1) reopens the editor; any other answer leaves the tool.
    if (editorMessageBox(engine, problem + "|Edit the script again?", " EDIT ", " ABORT ") != 1) return false;
  }

  if (editorMessageBox(engine, "WARNING!|Selected visual (" + nameOf(visual) + ") will be overwritten!",
                       " CONTINUE ", " ABORT ") != 1)
    return false;
  // The sine-table arena is viewed as 32-bit ints, so its byte capacity divided by 4 gives the
  // entry count.
  const auto* sine = reinterpret_cast<const int32_t*>(engine.memory.base(Arena::SineTable));
  const std::span<const int32_t> table(sine, arenaCapacity(Arena::SineTable) / 4);
  std::string problem;
  // The buttonless message stays up during the long call, and the empty one after it clears it.
  editorMessageBox(engine, "Exploding visual, please wait...", "", "");
  const int32_t frames = explodeVisual(visual, base, settings, table, problem);
  editorMessageBox(engine, "", "", "");
  if (frames < 0) {
    editorMessageBox(engine, problem, " OK ", "");
    return false;
  }
  editorMessageBox(engine, "Exploding visual successfully generated!", " OK ", "");
  // Returns false on success as on every other path.
  return false;
}

}  // namespace quarn
