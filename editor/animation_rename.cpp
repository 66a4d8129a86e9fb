/*
 * Runs the two animation rename tools from a menu: renaming a picture animation, and turning a
 * numbered .pcx list into one. Each tool picks a file through the selector, builds the (from, to)
 * moves in frame order, and asks before an existing target is replaced. animationRenameMoves and
 * pcxListMoves only compute moves. All file changes happen in applyRenameMoves: it stages a copy
 * of every source, commits them all, and only then removes sources that are not also targets, plus
 * stale frames beyond the new end.
 */
#include "editor/animation_rename.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "core/engine.h"
#include "core/file_bytes.h"
#include "core/staged_file.h"
#include "editor/editor_messages.h"
#include "editor/file_selector.h"
#include "editor/list_chooser.h"
#include "editor/text_input.h"
#include "project/animation_frames.h"
#include "project/current_paths.h"
#include "project/project_session.h"

namespace quarn {

namespace {

// Pictures of an animation are small; anything bigger is not one of its frames.
constexpr size_t kMaxFrameBytes = 256u << 20;

constexpr const char* kNotAList =
    "The .pcx list must be in the form|nameXXX.pcx (or nameXX.pcx or nameX.pcx)|where 'name' is any custom "
    "name and 'XXX' is the frame number.|Also, the list must start with '001' and not '000'";

// Zero-pads n to width digits: digits(7, 3) gives "007" and digits(12, 2) gives "12". A wider
// number is not cut, so digits(123, 2) gives "123".
std::string digits(int32_t n, int32_t width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", static_cast<int>(width), static_cast<int>(n));
  return text;
}

// Compares the last four characters without case, so "WALK.PCX" matches. A name shorter than four
// characters is never a .pcx.
bool hasPcxExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".pcx";
}

// The name without its folder and without ".pcx".
std::string animationName(const std::string& path) {
  // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept as
  // the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  return hasPcxExtension(name) ? name.substr(0, name.size() - 4) : name;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // The folder keeps its trailing slash, so folder + name joins directly. It is empty when the
  // path has no slash.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where the selector opens for a remembered path ("./sprites/x.pcx" is under the base folder).
std::string selectorFolder(const std::string& base, const std::string& remembered) {
  std::string folder = folderOf(remembered);
  if (folder.starts_with("./")) folder = base + folder.substr(2);
  std::error_code ec;
  // Falls back to the base folder when the remembered folder is empty or not an existing
  // directory. Filesystem errors land in ec instead of throwing.
  return !folder.empty() && std::filesystem::is_directory(folder, ec) ? folder : base;
}

// Asks before an existing animation is replaced; true when the user allows it (or nothing is
// there).
bool mayOverwrite(Engine& engine, const std::string& target) {
  if (!fileIsPresent(target)) return true;
  // Only an answer of 2 from the box counts as permission to overwrite.
  return editorMessageBox(engine,
                          "WARNING! An animation named '" + animationName(target) +
                              "' already exists!|Do you want to overwrite it?",
                          " NO ", " YES ") == 2;
}

void finish(Engine& engine, const RenameMoves& moves) {
  std::string error;
  const int32_t count = applyRenameMoves(moves, error);
  // A negative count means nothing was renamed, and error holds the text shown to the user.
  if (count < 0) {
    editorMessageBox(engine, error, " OK ", "");
    return;
  }
  editorMessageBox(engine, std::to_string(count) + " files renamed.", " OK ", "");
}

void renameAnimation(Engine& engine) {
  const std::string base = engine.paths.baseDirectory->str();
  const std::string remembered = engine.session->paths.lines[current_path::kSprite];
  const std::string old = selectFile(engine, selectorFolder(base, remembered), "*.pcx");
  if (old.empty() || !fileIsPresent(old)) return;
  bool answered = false;
  const std::string typed =
      textInput(engine, 400, 255, 0, animationName(old), "Please, type the new name", &answered);
  // A typed '/' would move the animation into another folder, so the target always stays in the
  // old file's folder.
  if (!answered || typed.empty() || typed.find('/') != std::string::npos) return;
  const std::string target = folderOf(old) + typed + ".pcx";
  // Renaming to the same name would copy each frame onto itself and then count it as renamed, so
  // it is skipped.
  if (target == old) return;
  if (!mayOverwrite(engine, target)) return;
  finish(engine, animationRenameMoves(old, target));
}

void renameList(Engine& engine) {
  const std::string base = engine.paths.baseDirectory->str();
  const std::string remembered = engine.session->paths.lines[current_path::kSprite];
  const std::string item = selectFile(engine, selectorFolder(base, remembered), "*.pcx");
  if (item.empty()) return;
  std::string error;
  const RenameMoves moves = pcxListMoves(item, error);
  if (!error.empty()) {
    editorMessageBox(engine, error, " OK ", "");
    return;
  }
  // Only the first target (base + ".pcx") is checked before asking to overwrite.
  if (moves.empty() || !mayOverwrite(engine, moves.front().second)) return;
  finish(engine, moves);
}

}  // namespace

RenameMoves animationRenameMoves(const std::string& oldFirst, const std::string& newFirst) {
  RenameMoves moves;
  const std::vector<std::string> frames = pictureFrames(oldFirst);
  for (size_t k = 0; k < frames.size(); ++k) {
    // The first frame takes the new name itself, and each later frame k gets frame number k + 1,
    // starting at 2.
    const std::string target = k == 0 ? newFirst : pictureFramePath(newFirst, static_cast<int32_t>(k + 1));
    moves.emplace_back(frames[k], target);
  }
  return moves;
}

RenameMoves pcxListMoves(const std::string& listItem, std::string& error) {
  error.clear();
  const std::string folder = folderOf(listItem);
  const std::string stem = animationName(listItem);
  // The extension is checked before any digits are read, since animationName keeps a non-.pcx
  // suffix in the stem.
  if (!hasPcxExtension(listItem)) {
    error = kNotAList;
    return {};
  }
  int32_t d = 0;
  // Counts up to three trailing digits of the stem. "walk01" gives d = 2 and base "walk", while
  // "walk1001" gives d = 3 and base "walk1".
  while (d < 3 && d < static_cast<int32_t>(stem.size()) &&
         std::isdigit(static_cast<unsigned char>(stem[stem.size() - 1 - static_cast<size_t>(d)])))
    ++d;
  if (d == 0) {
    error = kNotAList;
    return {};
  }
  // A ".002" beside the picked name means the name is itself the first frame of an animation.
  if (fileIsPresent(folder + stem + ".002")) {
    error = "Error, '" + stem + ".pcx' is the first frame of an animation, |not an image of a list!";
    return {};
  }
  const std::string base = folder + stem.substr(0, stem.size() - static_cast<size_t>(d));
  RenameMoves moves;
  const std::string first = base + digits(1, d) + ".pcx";
  // The list must start at 1 in the same digit width ("walk01.pcx"), whichever item was picked.
  // Picking "walk05.pcx" still starts from "walk01.pcx".
  if (!fileIsPresent(first)) {
    error = kNotAList;
    return {};
  }
  moves.emplace_back(first, base + ".pcx");
  // Items are taken in order until the first missing number or kMaxAnimationFrame. For example,
  // "walk02.pcx" moves to "walk.002".
  for (int32_t k = 2; k <= kMaxAnimationFrame; ++k) {
    const std::string item = base + digits(k, d) + ".pcx";
    if (!fileIsPresent(item)) break;
    moves.emplace_back(item, base + "." + digits(k, 3));
  }
  return moves;
}

int32_t applyRenameMoves(const RenameMoves& moves, std::string& error) {
  if (moves.empty()) return 0;
  // Checked before anything is written, because after the commits the target always exists.
  const bool replacing = fileIsPresent(moves.front().second);
  std::set<std::string> targets;
  // A source that is also a target holds new content after the commits, so the removal pass must
  // skip it.
  for (const auto& m : moves) targets.insert(m.second);
  // Each new file is staged first; only when all are written are they put in place.
  std::vector<std::unique_ptr<StagedFile>> staged;
  for (const auto& [from, to] : moves) {
    std::string bytes;
    if (readFileBytes(from, kMaxFrameBytes, bytes) != FileRead::Ok) {
      error = "Couldn't read '" + from + "': nothing was renamed";
      // Every failure in this loop returns before any commit, so no target or source has been
      // touched yet.
      return -1;
    }
    staged.push_back(std::make_unique<StagedFile>());
    if (!staged.back()->write(to, bytes)) {
      error = "Couldn't write '" + to + "': nothing was renamed";
      return -1;
    }
  }
  // Commits in move order. The sources are still all in place at this point.
  for (size_t k = 0; k < staged.size(); ++k) {
    if (!staged[k]->commit()) {
      error = "Couldn't write '" + moves[k].second + "': the old files are kept";
      return -1;
    }
  }
  std::error_code ec;
  for (const auto& m : moves)
    if (!targets.contains(m.first)) std::filesystem::remove(m.first, ec);
  // A longer animation that was overwritten would otherwise keep its old last frames.
  for (int32_t n = static_cast<int32_t>(moves.size()) + 1; replacing && n <= kMaxAnimationFrame; ++n) {
    const std::string stale = pictureFramePath(moves.front().second, n);
    if (stale.empty() || !fileIsPresent(stale)) break;
    std::filesystem::remove(stale, ec);
  }
  return static_cast<int32_t>(moves.size());
}

bool animationRenameTask(Engine& engine) {
  for (;;) {
    // Shows the menu again after each tool ends. Any answer other than 0 or 1 leaves, always
    // returning false.
    const int32_t choice = chooseFromList(engine, "Animation rename tools",
                                          {"Rename Animation", "Rename .PCX List To Animation"});
    if (choice == 0)
      renameAnimation(engine);
    else if (choice == 1)
      renameList(engine);
    else
      return false;
  }
}

}  // namespace quarn
