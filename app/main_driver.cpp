#include "app/main_driver.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/executable_compiler.h"
#include "app/game_player.h"
#include "app/project_tasks.h"
#include "app/run_tasks.h"
#include "app/virtual_editor_task.h"
#include "brain/library/library_state.h"
#include "core/engine.h"
#include "core/game_folder_files.h"
#include "core/run_mode_file.h"
#include "core/staged_file.h"
#include "editor/animation_rename.h"
#include "editor/brain_editor.h"
#include "editor/collision_editor.h"
#include "editor/display_tasks.h"
#include "editor/editor_messages.h"
#include "editor/executable_screen.h"
#include "editor/explode_tool.h"
#include "editor/list_chooser.h"
#include "editor/parameter_editor.h"
#include "editor/track_saver.h"
#include "editor/visual_editor.h"
#include "platform/input_waits.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/platform_state.h"
#include "project/project_session.h"

namespace quarn {

namespace {

std::string base(const Engine& engine) { return engine.paths.baseDirectory->str(); }

bool executableCompilerTask(Engine& engine);


constexpr RunModeTask kTasks[] = {
    {1, "test run", false, testRun},
    {2, "collision channel editor", true, collisionEditorTask},
    {3, "virtual editor", true, virtualEditorTask},
    {5, "element parameter editor", true, parameterEditorTask},
    {6, "executable compiler", false, executableCompilerTask},
    {7, "visual editor", false, visualEditorTask},
    {8, "explode tool", false, explodeToolTask},
    {9, "animation rename tool", false, animationRenameTask},
    {13, "brain editor", true, brainEditorTask},
    {14, "active display area", true, displayAreaTask},
    {15, "background image", true, backgroundImageTask},
};

void emptyKeyQueue(Engine& engine) {
  pollMouse(engine);
  while (readKey(engine.platform->input, engine.strings.result)) {
  }
}

bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void clearWords(EngineMemory& memory, Arena arena, uint32_t words) {
  std::memset(memory.base(arena), 0, std::min(words * 4, arenaCapacity(arena)));
}

}  // namespace

const RunModeTask* findRunModeTask(int32_t runMode) {
  for (const RunModeTask& t : kTasks)
    if (t.runMode == runMode) return &t;
  return nullptr;
}

// The editor-only stretch. A game folder's copy of the program never performs an editor task,
// so the executable compiler blanks what lies between the two marker sequences in its copy
// (project/copy_program.h). The markers are data in the code section that nothing executes;
// this file is compiled without top-level reordering, so the functions below stay between them.
#define QUARN_EDITOR_ONLY __attribute__((section(".text.quarn_editor_only"), noinline))
#define QUARN_EDITOR_MARKER                                     \
  asm(".pushsection .text.quarn_editor_only,\"ax\",@progbits\n" \
      ".byte 0x40, 0x48, 0x83, 0xC0, 0x03, 0x83, 0xE8, 0x03\n"  \
      ".popsection")

QUARN_EDITOR_MARKER;

QUARN_EDITOR_ONLY bool testRun(Engine& engine) {
  std::string temp = base(engine) + "temp/";
  std::string wasOk = temp + "wasok.dat";
  std::remove(wasOk.c_str());
  runProjectAndReport(engine);
  if (int32_t bytes = recordedTrackBytes(engine); bytes > 0) {
    editorMessageBox(engine,
                     "A " + std::to_string(bytes / 720) +
                         " seconds track was successfully recorded!|Use the 'Save Recorded Track As' tool "
                         "to|save it as a new track-type element's aspect",
                     " OK ", "");
    saveRecordedTrack(engine);
    saveRecordedTrackAs(engine);
  }
  // The editor shell reads this file as proof that the run ended normally, so a missing temp
  // folder is made rather than letting the proof fail to appear. Staged, so that a program
  // killed while writing it leaves no proof rather than a broken one.
  std::error_code ec;
  std::filesystem::create_directories(temp, ec);
  if (!replaceFile(wasOk, "wasok\r\n")) engine.log.warn("Couldn't write " + wasOk);
  return true;
}

namespace {

// RunMode 6: the list's screen, from which the compilation starts.
QUARN_EDITOR_ONLY bool executableCompilerTask(Engine& engine) {
  executableEditor(engine, [](Engine& e) { compileExecutable(e); });
  return true;
}

// Everything runmode.ini asks of the program besides playing a game.
QUARN_EDITOR_ONLY void runEditorTask(Engine& engine, const RunModeFile& runMode) {
  assign(*engine.paths.dataDirectory, base(engine) + "data/");
  engine.standAlone = false;
  clearWords(engine.memory, Arena::GlobalVariables, 2048);
  clearWords(engine.memory, Arena::CollisionChannels, arenaCapacity(Arena::CollisionChannels) / 4);
  loadEditorSettingsForTask(engine);
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  engine.session->projectPath = runMode.projectPath;
  if (runMode.runMode < 6 || runMode.runMode > 10) loadProjectForTask(engine);
  engine.currentElement = runMode.number(1);
  engine.editorElement = runMode.number(1);
  engine.editorShownElement = runMode.number(1);

  if (const RunModeTask* task = findRunModeTask(runMode.runMode)) {
    bool saveWanted = task->perform(engine);
    if (task->saveAfter && saveWanted) {
      saveEditorSettingsForTask(engine);
      saveProjectForTask(engine);
    }
  } else {
    engine.log.warn("RunMode " + std::to_string(runMode.runMode) + " names no task; nothing to do");
  }
}

}  // namespace

QUARN_EDITOR_MARKER;

void runMainDriver(Engine& engine, bool gameProgram) {
  SDL_ShowCursor(SDL_DISABLE);
  brainLibrary(engine).dialogs = editorDialogScreens(engine);
  RunModeFile runMode;
  if (!gameProgram) runMode = readRunModeFile(base(engine) + kRunModeFileName, engine.strings);
  emptyKeyQueue(engine);
  engine.noEncrypt = fileExists(base(engine) + "noencrypt.txt");

  if (runMode.runMode == 0) {
    assign(*engine.paths.dataDirectory, *engine.paths.baseDirectory);
    assign(*engine.paths.tempFilePath, base(engine) + "temp.tmp");
    engine.standAlone = true;
    engine.running = true;
    setScrambledGameFolder(base(engine), engine.noEncrypt);
    playGame(engine);
    clearScrambledGameFolder();
  } else {
    runEditorTask(engine, runMode);
  }
  SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace quarn
