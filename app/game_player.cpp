#include "app/game_player.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/project_run_world.h"
#include "app/project_tasks.h"
#include "app/run_dump.h"
#include "app/run_pipeline.h"
#include "core/crlf_lines.h"
#include "core/engine.h"
#include "core/file_bytes.h"
#include "core/file_ops.h"
#include "core/game_folder_files.h"
#include "core/scramble.h"
#include "core/staged_file.h"
#include "editor/editor_messages.h"
#include "platform/input_waits.h"
#include "platform/mouse.h"
#include "platform/picture_display.h"
#include "platform/platform_state.h"
#include "platform/run_control.h"
#include "platform/video/video_playback.h"
#include "project/collision_file.h"
#include "project/level_integrity.h"
#include "project/project_file.h"
#include "project/project_session.h"
#include "world/save_file.h"
#include "world/world_state.h"

namespace quarn {

namespace {

constexpr uint32_t kCarriedGlobalBytes = kSavedGlobalWords * 4;
constexpr int kPreRollSteps = 4;

std::string base(const Engine& engine) { return engine.paths.baseDirectory->str(); }

bool isFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The whole of a small file, or nothing when it is missing, a folder or larger than `limit`.
std::string readSmallFile(const std::string& path, size_t limit) {
  if (!isFile(path)) return {};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  std::string bytes(limit + 1, '\0');
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  if (got > limit) return {};
  bytes.resize(got);
  return bytes;
}

// globvars.dat: the first 2048 globals as they were when the last sub-project ended (of this
// launch or of an earlier one). A file of another size belongs to no game of ours: the globals
// start cleared rather than half-filled from it.
void loadCarriedGlobals(Engine& engine) {
  uint8_t* globals = engine.memory.base(Arena::GlobalVariables);
  std::memset(globals, 0, kCarriedGlobalBytes);
  std::string path = base(engine) + "globvars.dat";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::string bytes = readSmallFile(path, kCarriedGlobalBytes);
  if (bytes.size() != kCarriedGlobalBytes) {
    engine.log.warn(path + " is not a globals file of " + std::to_string(kCarriedGlobalBytes) +
                    " bytes; the globals start cleared");
    return;
  }
  std::memcpy(globals, bytes.data(), kCarriedGlobalBytes);
}

void saveCarriedGlobals(Engine& engine) {
  std::string path = base(engine) + "globvars.dat";
  std::string_view bytes(reinterpret_cast<const char*>(engine.memory.base(Arena::GlobalVariables)),
                         kCarriedGlobalBytes);
  if (!replaceFile(path, bytes))
    engine.log.warn("Couldn't write " + path + "; the globals are not carried over");
}

// A loading image is stored scrambled and shown through an unscrambled scratch copy; the data
// pictures ("resume_.bmp") are plain and shown as they are.
void showGamePicture(Engine& engine, const std::string& path) {
  EngineString& source = engine.strings.stack.take();
  assign(source, path);
  if (!fileExists(source)) {
    engine.log.warn("No picture at " + path + "; the screen stays black");
    clearSurfaces(engine);
  } else if (!storedScrambled(path)) {
    showFullScreenPicture(engine, path);
  } else {
    unscrambleFile(source, *engine.paths.tempFilePath, /*noEncrypt=*/false);
    showFullScreenPicture(engine, engine.paths.tempFilePath->str());
    deleteFile(*engine.paths.tempFilePath);
  }
  engine.strings.stack.release(source);
}

// The project is stored scrambled too; its .col beside it is not.
bool loadSubProject(Engine& engine, const std::string& path) {
  ProjectSession& session = *engine.session;
  EngineString& source = engine.strings.stack.take();
  assign(source, path);
  bool copied = unscrambleFile(source, *engine.paths.tempFilePath, engine.noEncrypt);
  engine.strings.stack.release(source);
  if (!copied) {
    engine.log.warn("Couldn't unscramble the sub-project " + path);
    return false;
  }
  session.projectPath = path;
  ProjectContext context = projectContext(engine);
  context.showProgress = nullptr;  // a game loads behind its loading image, without notices
  ProjectLoad loaded =
      LoadProject(engine.memory, engine.strings, session.project, context, engine.paths.tempFilePath->str());
  deleteFile(*engine.paths.tempFilePath);
  if (loaded != ProjectLoad::Loaded) engine.log.warn("The sub-project " + path + " could not be read");
  // The collision channels belong to this sub-project alone: nothing of the last one stays.
  std::memset(collisionTable(engine.memory), 0, kCollisionTableBytes);
  readCollisionFile(engine.memory, collisionFilePath(path), session.project.view,
                    [&engine](std::string_view text) { engine.log.warn(text); });
  return loaded == ProjectLoad::Loaded;
}

void runSubProject(Engine& engine, const std::string& path) {
  RunState& run = engine.run;
  GameState& game = engine.game;
  PlatformState& platform = *engine.platform;
  if (platform.script) platform.script->startRun(engine);
  waitKeysReleased(engine);
  waitMouseReleased(engine);
  loadCarriedGlobals(engine);
  engine.running = true;

  LevelImages images;
  if (game.resuming) {
    images.loading = "resume_.bmp";
  } else {
    images = levelImages(readSmallFile(base(engine) + "multilev.ini", 1 << 20), game.subProject);
  }
  std::string loadingImage = base(engine) + images.loading;
  std::string completeImage = base(engine) + images.complete;

  clearSurfaces(engine);
  std::string video =
      loadingImage.size() >= 4 ? loadingImage.substr(0, loadingImage.size() - 4) + ".avi" : "";
  bool videoStarted = !video.empty() && isFile(video) && startLoadingVideo(engine, video);
  if (!videoStarted) showGamePicture(engine, loadingImage);

  ProjectRunWorld world(engine);
  world.saveSettings(engine);
  loadSubProject(engine, path);
  world.loadData(engine);
  world.initialiseObjects(engine);
  world.compileBrains(engine);
  {
    EngineString& pattern = engine.strings.stack.take();
    assign(pattern, "*.bra");
    deleteListed(*engine.paths.baseDirectory, pattern);
    engine.strings.stack.release(pattern);
  }

  // The cut-scene plays on to its end (or until any input) once the sub-project is loaded,
  // also when no load-complete image follows: the game's frames would hide it anyway.
  if (videoStarted) playLoadingVideoUntilInput(engine);
  closeLoadingVideo(engine);
  if (!game.resuming && !skipsLoadComplete(completeImage)) {
    showGamePicture(engine, completeImage);
    waitAnyInput(engine);
    clearSurfaces(engine);
  }
  run.exitRequest = kExitNone;
  deleteFile(*engine.paths.tempFilePath);

  if (game.resuming) {
    game.resuming = false;
    std::string savePath = saveFilePath(base(engine), game.saveSlot);
    SaveHeader header;
    std::string error;
    // The compiled brains stay this run's: only the state of the world comes from the file.
    if (loadSaveFile(savePath, engine.memory, header, error))
      engine.world->listener = header.listener;
    else
      engine.log.warn("The saved game could not be restored (" + error + "); the sub-project starts afresh");
  }

  world.startSounds(engine);
  switchFont(engine, "font8.fnt", FontRole::Run);
  run.drawFrame = [&world](Engine& e) { world.drawFrame(e); };
  for (int i = 0; i < kPreRollSteps; ++i) world.worldStep(engine);
  run.firstFrame = true;
  world.drawFrame(engine);
  run.firstFrame = false;
  world.resetFrameRedraw(engine);
  run.passes = 0;
  run.nextDeadline = engine.clock.now() + run.framePeriod;
  TickPacingClock clock(engine);
  RunLoopWork work(engine, world, /*readsKeys=*/false);
  runFrameLoop(run, clock, work, {engine.automation.fast, engine.automation.steps});
  run.drawFrame = nullptr;
  if (platform.script) platform.script->endRun(engine);

  world.restoreSettings(engine);
  switchFont(engine, "font.fnt", FontRole::Editor);
  engine.running = false;
  saveCarriedGlobals(engine);
  writeRunDump(engine, projectElements(engine));
  world.tearDownScene(engine);
  waitKeysReleased(engine);
  waitMouseReleased(engine);
}

// After a brain asked to resume: the sub-project the save file names, or none when the file
// has gone or is not a save file of ours.
int32_t savedSubProject(Engine& engine) {
  std::string path = saveFilePath(base(engine), engine.game.saveSlot);
  SaveHeader header;
  std::string error;
  if (!readSaveHeader(path, header, error)) {
    engine.log.warn("Couldn't resume the saved game: " + error);
    return kExitEndScreen;
  }
  engine.game.resuming = true;
  return header.subProject;
}

// A level that does not match levels.crc, or does not unscramble to project text, was damaged
// or tampered with after the game was compiled: playing it could do anything.
bool levelIntact(Engine& engine, const std::string& path, int32_t n) {
  std::string stored;
  std::string checksums;
  FileRead r = readFileBytes(path, size_t{64} << 20, stored);
  readFileBytes(base(engine) + kLevelChecksumFile, 1 << 20, checksums);
  if (r == FileRead::Ok && checkLevel(subProjectFileName(n), stored, checksums) == LevelCheck::Intact)
    return true;
  char number[16];
  std::snprintf(number, sizeof number, "%03d", n);
  editorMessageBox(engine,
                   std::string("Sub-project ") + number + " is damaged, error!|The game cannot go on.",
                   " OK ", "");
  return false;
}

}  // namespace

std::string subProjectFileName(int32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, "level%03d.prj", n);
  return name;
}

LevelImages levelImages(std::string_view multilev, int32_t n) {
  std::vector<std::string> lines = splitCrlfLines(multilev);
  if (n < 1 || static_cast<size_t>(n) > lines.size()) return {};
  const std::string& line = lines[n - 1];
  size_t bar = line.find('|');
  LevelImages images;
  images.loading = line.substr(0, bar);
  if (bar != std::string::npos) {
    size_t next = line.find('|', bar + 1);
    images.complete = line.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
  }
  return images;
}

bool skipsLoadComplete(std::string_view path) {
  size_t slash = path.find_last_of("/\\:");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "black_.bmp";
}

void playGame(Engine& engine) {
  RunState& run = engine.run;
  GameState& game = engine.game;
  game.subProject = -1;
  game.resuming = false;
  run.exitRequest = 1;
  loadEditorSettingsForTask(engine);
  engine.session->settings.runPipelineValue = 1;  // as every run does; saved so below

  while (!leaveRequestedInRun(engine)) {
    int32_t n = run.exitRequest;
    // 0 and the values below -4 name no sub-project: the game ends with its end screen.
    if (n < 1) break;
    std::string path = base(engine) + subProjectFileName(n);
    if (n > kHighestSubProject || !isFile(path)) {
      char number[16];
      std::snprintf(number, sizeof number, "%03d", n);
      editorMessageBox(engine, std::string("Sub-project ") + number + " not found, error!", " OK ", "");
      break;
    }
    if (!levelIntact(engine, path, n)) {
      run.exitRequest = kExitToSystem;
      break;
    }
    game.subProject = n;
    run.inProgress = true;
    runSubProject(engine, path);
    run.inProgress = false;
    if (run.exitRequest == kExitResumeSaved) run.exitRequest = savedSubProject(engine);
    int32_t e = run.exitRequest;
    if (e == kExitToSystem || e == kExitEndScreen || e == kExitNone || e == kRunStopped) break;
  }
  saveEditorSettingsForTask(engine);
  // A request to leave (a signal, the close box) ends the game as exit -3 does.
  leaveRequestedInRun(engine);
  if (run.exitRequest != kExitToSystem) {
    showFullScreenPicture(engine, engine.paths.dataDirectory->str() + "end_.bmp");
    waitAnyInput(engine);
  }
  closeAllVideos(engine);
}

}  // namespace quarn
