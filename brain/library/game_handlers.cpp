#include "brain/library/game_handlers.h"

#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "core/engine.h"
#include "platform/run_control.h"
#include "world/save_file.h"
#include "world/world_state.h"

extern char** environ;

namespace quarn::handlers {

namespace {

std::string slotPath(const Engine& engine) {
  return saveFilePath(engine.paths.baseDirectory->str(), engine.game.saveSlot);
}

void saveToSlot(Engine& engine, int32_t slot) {
  if (!engine.standAlone) return;
  engine.game.saveSlot = slot;
  if (engine.run.drawFrame) engine.run.drawFrame(engine);
  // The sound is silenced while the file is written once the sound system has a master volume
  // to turn down; until then there is nothing to silence.
  std::string path = slotPath(engine);
  if (!writeSaveFile(path, engine.memory, engine.game.subProject, engine.world->listener))
    engine.log.warn("Couldn't save the game to " + path + "; the slot keeps its previous save");
  restartPacing(engine);
}

void resumeSlot(Engine& engine, int32_t slot) {
  if (!engine.standAlone) return;
  engine.game.saveSlot = slot;
  std::string path = slotPath(engine);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  // A file that is not a save of this game is not trusted for a sub-project number: the game
  // goes on where it is.
  SaveHeader header;
  std::string error;
  if (readSaveHeader(path, header, error))
    engine.run.exitRequest = kExitResumeSaved;
  else
    engine.log.warn("Couldn't resume the saved game: " + error);
}

}  // namespace

int32_t save(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  saveToSlot(*engine, 0);
  return 0;
}

int32_t saveX(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  saveToSlot(*engine, s);
  return 0;
}

int32_t resume(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  resumeSlot(*engine, 0);
  return 0;
}

int32_t resumeX(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  resumeSlot(*engine, s);
  return 0;
}

int32_t reset(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  if (!engine->standAlone) return 0;
  // The run goes on to the end of its step (and brains often ask every step until it ends):
  // the game is started again once, not once for each call.
  engine->run.exitRequest = kExitToSystem;
  if (engine->game.restarted) return 0;
  engine->game.restarted = true;
  // Our own file, whatever name or path it was started by. The new copy waits for this one to
  // leave the folder (the folder lock) before it starts the game.
  std::error_code ec;
  std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) {
    engine->log.warn("Couldn't find the program's own file to restart the game: " + ec.message());
  } else {
    char* argv[] = {self.data(), nullptr};
    pid_t pid = 0;
    int err = posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) engine->log.warn("Couldn't restart the game: " + std::string(std::strerror(err)));
  }
  return 0;
}

}  // namespace quarn::handlers
