#include "app/core/engine.h"

#include "platform/platform_state.h"

namespace quarn {

Engine::Engine(const LaunchParameters& launchParameters, const AutomationSettings& automationSettings)
    : automation(automationSettings),
      log(automationSettings.logFile),
      launch(launchParameters),
      strings(memory),
      platform(std::make_unique<PlatformState>(automation, log)) {
  strings.stack.takeArray(fileList.data(), kFileListStrings - 1);
  strings.stack.takeArray(elementParameters.data(), kElementParameterStrings - 1);
  paths.baseDirectory = &strings.stack.take();
  paths.dataDirectory = &strings.stack.take();
  paths.tempFilePath = &strings.stack.take();
  paths.scratchPath = &strings.stack.take();
}

// The strings taken at start live as long as the engine: the whole stack goes with the memory.
Engine::~Engine() = default;

}  // namespace quarn
