#include "core/engine.h"

#include <algorithm>
#include <cstdlib>

#include "brain/backends/brain_runtime.h"
#include "brain/library/library_state.h"
#include "platform/platform_state.h"
#include "platform/video/video_playback.h"
#include "project/project_session.h"
#include "scene/scene_state.h"
#include "world/world_state.h"

namespace quarn {

static_assert(kElementParameterStrings == kElementLineStrings);

namespace {

// The back end QUARN_BRAIN_BACKEND names, or the build's default. A back end this build does
// not have is reported and the portable one is used, so brains still run.
std::unique_ptr<BrainState> makeBrains(EngineLog& log) {
  std::string problem;
  std::unique_ptr<BrainState> brains = makeBrainState(std::getenv("QUARN_BRAIN_BACKEND"), &problem);
  if (!problem.empty()) log.warn(problem);
  if (!brains) brains = makeBrainState("interp", &problem);
  return brains;
}

}  // namespace

Engine::Engine(const LaunchParameters& launchParameters, const AutomationSettings& automationSettings)
    : automation(automationSettings),
      log(automationSettings.logFile),
      launch(launchParameters),
      strings(memory),
      platform(std::make_unique<PlatformState>(automation, log)),
      session(std::make_unique<ProjectSession>()),
      brain(makeBrains(log)),
      world(std::make_unique<WorldState>()),
      library(std::make_unique<BrainLibraryState>()),
      video(std::make_unique<VideoState>()),
      scene(std::make_unique<SceneState>()) {
  strings.stack.takeArray(fileList.data(), kFileListStrings - 1);
  strings.stack.takeArray(elementParameters.data(), kElementParameterStrings - 1);
  paths.baseDirectory = &strings.stack.take();
  paths.dataDirectory = &strings.stack.take();
  paths.tempFilePath = &strings.stack.take();
  paths.scratchPath = &strings.stack.take();
  // The element lines of the project are the per-element parameter strings.
  std::copy(elementParameters.begin(), elementParameters.end(), session->project.lines.begin());
}

// The strings taken at start live as long as the engine: the whole stack goes with the memory.
Engine::~Engine() = default;

}  // namespace quarn
