/*
 * Asks for a track name until the input ends on a valid one, confirms before replacing an existing
 * file, then copies the recording at BaseDirectory + "data/currtrck.i3d" into the folder of the
 * current track path. Each way of giving up (no answer, overwrite refused, unreadable recording,
 * failed write) returns an empty string, the last two after a message box.
 */
#include "editor/track_saver.h"

#include "core/engine.h"
#include "core/file_bytes.h"
#include "core/staged_file.h"
#include "editor/editor_messages.h"
#include "editor/text_input.h"
#include "project/current_paths.h"

namespace quarn {

namespace {

// 720 bytes a second: a recording of hours stays far below this.
constexpr size_t kMaxTrackBytes = 256u << 20;

}  // namespace

// Rejects "." and ".." and any slash or backslash, so the file written always stays directly
// inside the track folder.
bool isTrackName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

std::string saveRecordedTrackAs(Engine& engine) {
  const std::string base = engine.paths.baseDirectory->str();
  const std::string current = trackPath(base);
  // With no slash, npos + 1 wraps to 0: the folder is empty and the whole path becomes the name.
  const size_t slash = current.find_last_of('/');
  const std::string folder = current.substr(0, slash + 1);
  std::string name = current.substr(slash + 1);
  // The extension is cut only when something remains before it, so a name of just ".i3d" is
  // proposed unchanged.
  if (name.size() > 4 && name.ends_with(".i3d")) name.resize(name.size() - 4);
  for (;;) {
    bool answered = false;
    // An invalid name is proposed again on the next round.
    name = textInput(engine, 400, 255, 0, name, "Save recorded track as", &answered);
    if (!answered) return {};
    if (isTrackName(name)) break;
  }
  const std::string target = folder + name + ".i3d";
  // Any answer other than 1 leaves the existing file untouched and returns empty.
  if (fileIsPresent(target) &&
      editorMessageBox(engine, "Using the name '" + name + "' you will overwrite an existing file",
                       " CONTINUE ", " ABORT ") != 1)
    return {};
  const std::string recording = base + "data/currtrck.i3d";
  std::string bytes;
  if (readFileBytes(recording, kMaxTrackBytes, bytes) != FileRead::Ok) {
    editorMessageBox(engine, "No recorded track to save (" + recording + ")", " OK ", "");
    return {};
  }
  if (!replaceFile(target, bytes)) {
    editorMessageBox(engine, "Couldn't write " + target, " OK ", "");
    return {};
  }
  return target;
}

}  // namespace quarn
