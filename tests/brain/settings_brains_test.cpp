// The settings instructions: a finished game's brains choose settings for the next start,
// written to config.ini at once; in an editor task they change nothing.

#include "platform/engine_settings.h"
#include "platform/platform_state.h"
#include "tests/brain/library_brains.h"

namespace quarn::test {
namespace {

using SettingsBrains = LibraryBrains;

TEST_P(SettingsBrains, AFinishedGameWritesItsChoicesAtOnce) {
  engine->standAlone = true;
  engine->platform->settings.displayMode = 4;
  run({"a = display_mode()", "sound_set(6)", "sound_mixing_set(7)", "rendering_device_set(-1)",
       "display_mode_set(16)", "b = display_mode()"});
  EXPECT_EQ(var(VA), 4);
  EXPECT_EQ(var(VB), 16);  // what the next start will ask for
  EngineSettings written = readEngineSettings((dir / "config.ini").string());
  EXPECT_EQ(written.sound, 2);
  EXPECT_EQ(written.soundMixing, 3);
  EXPECT_EQ(written.renderingDevice, 3);
  EXPECT_EQ(written.displayMode, 16);
  EXPECT_EQ(written.filtering, 3);  // the rest as they were
}

TEST_P(SettingsBrains, AnEditorTestRunChangesNothing) {
  engine->standAlone = false;
  run({"sound_set(6)", "display_mode_set(32)", "a = display_mode()"});
  EXPECT_EQ(var(VA), 1);
  EXPECT_EQ(engine->platform->settings.sound, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "config.ini"));
}

INSTANTIATE_TEST_SUITE_P(Backends, SettingsBrains, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test
