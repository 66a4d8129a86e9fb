#include "app/virtual_editor_task.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/project_run_world.h"
#include "app/run_pipeline.h"
#include "core/engine.h"
#include "editor/editor_messages.h"
#include "editor/virtual_edit.h"
#include "editor/virtual_editor.h"
#include "platform/input_waits.h"
#include "project/project_session.h"

namespace quarn {

bool virtualEditorTask(Engine& engine) {
  ProjectState& project = engine.session->project;
  std::span<EngineString* const> lines{project.lines.data(), static_cast<size_t>(project.elementCount())};
  if (!projectHasCameraOn(engine.strings, lines)) {
    editorMessageBox(engine, std::string(kNoCameraMessage), " OK ", "");
    return false;
  }
  // Building the scene notes derived values in the lines (an element's frame count); the
  // saved project keeps its own text, changed only by what the editor writes back.
  std::vector<std::string> keptLines;
  for (EngineString* line : lines) keptLines.push_back(line->str());

  ProjectRunWorld world(engine, true);
  waitKeysReleased(engine);
  waitMouseReleased(engine);
  world.saveSettings(engine);
  std::memset(engine.memory.base(Arena::GlobalVariables), 0, 2048 * 4);
  engine.run.exitRequest = kExitNone;
  loadWithNotices(engine, world);
  const uint8_t* channels = engine.memory.base(Arena::CollisionChannels);
  std::vector<uint8_t> savedChannels(channels, channels + arenaCapacity(Arena::CollisionChannels));

  std::vector<ElementRecord> atEntry = virtualEditorScreen(engine, [&world, &engine] {
    // A brain's run-time error stops its brains for the rest of the session, not the editor.
    if (engine.run.exitRequest != kRunStopped) world.worldStep(engine);
  });

  std::memcpy(engine.memory.base(Arena::CollisionChannels), savedChannels.data(), savedChannels.size());
  for (size_t i = 0; i < keptLines.size() && i < lines.size(); ++i) assign(*lines[i], keptLines[i]);
  writeBackProject(engine, atEntry);
  world.restoreSettings(engine);
  world.tearDownScene(engine);
  engine.run.exitRequest = kExitNone;
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  return true;
}

}  // namespace quarn
