#pragma once
// An engine with its window open on SDL's offscreen driver, in a scratch folder, as the
// program has it after start-up. Automation is on (nobody answers boxes); QUARN_FAST unless
// a test turns it off.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "core/engine.h"
#include "platform/platform_state.h"
#include "tests/support/test_support.h"

namespace quarn::test {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // As the program does headless: the window's frame stays in memory, no GL driver starts.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    AutomationSettings automation;
    automation.headless = true;
    automation.fast = true;
    engine = std::make_unique<Engine>(LaunchParameters{}, automation);
    engine->log.setEcho(false);
    assign(*engine->paths.baseDirectory, dir.str());
    assign(*engine->paths.dataDirectory, (studioDir() / "data").string() + "/");
    std::string error;
    ASSERT_TRUE(engine->platform->window.open(640, 480, error)) << error;
    engine->platform->presenter.attach(engine->platform->window.window());
  }
  void TearDown() override {
    if (engine) {
      engine->platform->script.reset();
      engine->platform->joysticks.close();
      engine->platform->presenter.attach(nullptr);
      engine->platform->window.close();
    }
    engine.reset();
    SDL_Quit();
  }
  PlatformState& platform() { return *engine->platform; }
  bool shown(const std::string& text) const {
    for (const std::string& m : engine->log.shownMessages())
      if (m == text) return true;
    return false;
  }

  ScratchDir dir;
  std::unique_ptr<Engine> engine;
};

}  // namespace quarn::test
