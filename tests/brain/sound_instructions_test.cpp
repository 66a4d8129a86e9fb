// Element sounds as the run sets them up from the element lines, and the sound instructions
// on them. The device is OpenAL Soft's null back end: it plays, into nothing.

#include <AL/al.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "brain/library/element_sounds.h"
#include "brain/library/sound_handlers.h"
#include "core/game_folder_files.h"
#include "core/scramble.h"
#include "tests/app/engine_fixture.h"
#include "tests/support/sound_output.h"
#include "world/element_handle.h"
#include "world/world_state.h"

namespace quarn {
namespace {

// soundParametersOf reads the field as pitch/distance/third/flags/volume; the third number is not
// checked here. Cases cover an empty field, which keeps pitch 4096 with zeros elsewhere, and a
// lone number, which sets only pitch. Text that is not a number gives 0, even for pitch, and an
// out-of-range pitch stops at INT32_MAX.
TEST(SoundParameters, FiveSlashSeparatedNumbers) {
  struct Case {
    const char* field;
    int32_t pitch, distance, flags, volume;
  } cases[] = {
      {"4096/2/50/0", 4096, 2, 0, 0},
      {"8192/10/0/1/-20", 8192, 10, 1, -20},
      {"", 4096, 0, 0, 0},
      {"1", 1, 0, 0, 0},
      {"x/y/z/w/v", 0, 0, 0, 0},
      {"99999999999/1/0/3/5", INT32_MAX, 1, 3, 5},
  };
  for (const Case& c : cases) {
    SoundParameters p = soundParametersOf(c.field);
    EXPECT_EQ(p.pitch, c.pitch) << c.field;
    EXPECT_EQ(p.minimumDistance, c.distance) << c.field;
    EXPECT_EQ(p.flags, c.flags) << c.field;
    EXPECT_EQ(p.volume, c.volume) << c.field;
  }
  // namesSilence matches the file name null_.wav in any directory and in any case. It must be the
  // whole final name: a missing first letter, an extra suffix or an empty path is not silence.
  EXPECT_TRUE(namesSilence("./sounds/null_.wav"));
  EXPECT_TRUE(namesSilence("/a/b/NULL_.WAV"));
  EXPECT_TRUE(namesSilence("null_.wav"));
  EXPECT_FALSE(namesSilence("ull_.wav"));
  EXPECT_FALSE(namesSilence("./sounds/null_.wav.bak"));
  EXPECT_FALSE(namesSilence(""));
}

struct SoundInstructions : test::EngineFixture {
  void SetUp() override {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    EngineFixture::SetUp();
    // The tone's 22050 Hz sample rate is what the tests later expect in sound_base_rate.
    test::writeFile(dir / "tone.wav", test::sineWav(22050, 440, 0.2));
    startSoundSystem(*engine, SoundSettings{2, 1});
    ASSERT_TRUE(engine->platform->sound.running());
  }
  void TearDown() override {
    // The sound system shuts down while the engine still exists, before the base fixture tears it
    // down.
    if (engine) engine->platform->sound.shutDown();
    EngineFixture::TearDown();
  }
  // Elements 0..n-1 with these sound files and parameters.
  void elements(std::initializer_list<std::pair<std::string, std::string>> sounds) {
    int32_t e = 0;
    for (const auto& [file, setup] : sounds) {
      // Each element line names its sound file in the third field and takes the sound parameters
      // as its last field.
      assign(*engine->elementParameters[static_cast<size_t>(e)],
             "E|a.v3d|" + file + "|-|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1|0|1|0|0|0|0|0|" +
                 setup);
      ++e;
    }
    // lastElement bounds loadElementSounds to exactly the elements just assigned.
    engine->world->lastElement = e - 1;
    loadElementSounds(*engine);
  }
  ElementRecord& record(int32_t e) { return elementTable(engine->memory)[e]; }
  int32_t handle(int32_t e) { return elementHandle(engine->memory, e); }
  SoundSystem& sound() { return engine->platform->sound; }
};

TEST_F(SoundInstructions, ElementLinesGiveSoundsPitchesAndModes) {
  std::string tone = dir.str() + "tone.wav";
  // The flag is set before loading, to show whether loading touches the flags of a silent element.
  record(2).flags = kFlagSoundOnce;
  elements({{tone, "8192/2/0/0/0"},
            {tone, "4096/2/0/1/-10"},
            {dir.str() + "NULL_.wav", "4096/2/0/1/0"},
            {dir.str() + "missing.wav", "4096"}});
  EXPECT_EQ(record(0).sound_slot, 0);
  EXPECT_EQ(record(0).sound_rate, 8192);
  EXPECT_EQ(record(0).sound_base_rate, 22050);
  // The frequency is base rate × pitch / 4096, so 22050 × 8192 / 4096 = 44100.
  EXPECT_EQ(sound().frequency(0), 44100);
  // The fourth number of the parameters picks the mode: 0 loops and clears kFlagSoundOnce, 1 plays
  // once and sets it.
  EXPECT_EQ(record(0).flags & kFlagSoundOnce, 0u);
  EXPECT_EQ(record(1).flags & kFlagSoundOnce, kFlagSoundOnce);
  // NULL_.wav names silence despite its case, and a missing file also gets no slot.
  EXPECT_EQ(record(2).sound_slot, -1);
  EXPECT_EQ(record(2).flags & kFlagSoundOnce, kFlagSoundOnce);  // a silent element keeps its flags
  EXPECT_EQ(record(3).sound_slot, -1);

  // The looping one starts with the run; the waiting one does not.
  record(0).flags |= kFlagOn;
  record(1).flags |= kFlagOn;
  // Only sounds of elements that are on and looping start; soundStatus answers -1 for playing and
  // 0 otherwise.
  startElementSounds(*engine);
  EXPECT_EQ(handlers::soundStatus(engine.get(), handle(0), 0, 0, 0, 0), -1);
  EXPECT_EQ(handlers::soundStatus(engine.get(), handle(1), 0, 0, 0, 0), 0);
  EXPECT_EQ(handlers::soundStatus(engine.get(), handle(2), 0, 0, 0, 0), 0);
  handlers::playSound(engine.get(), handle(1), 0, 0, 0, 0);
  EXPECT_EQ(handlers::soundStatus(engine.get(), handle(1), 0, 0, 0, 0), -1);

  // Pitch by the rule, within 100..100000 Hz.
  struct Pitch {
    int32_t pitch, hz;
  } pitches[] = {{4096, 22050}, {8192, 44100}, {1, 100}, {-5, 100}, {1000000, 100000}};
  for (const Pitch& p : pitches) {
    handlers::samplerateSet(engine.get(), handle(1), p.pitch, 0, 0, 0);
    EXPECT_EQ(record(1).sound_rate, p.pitch);
    EXPECT_EQ(sound().frequency(1), p.hz) << p.pitch;
  }

  // stop_sound only while the element is on.
  record(0).flags &= ~kFlagOn;
  // With the element off, stop_sound is ignored and the sound keeps playing.
  handlers::stopSound(engine.get(), handle(0), 0, 0, 0, 0);
  EXPECT_TRUE(sound().playing(0));
  record(0).flags |= kFlagOn;
  handlers::stopSound(engine.get(), handle(0), 0, 0, 0, 0);
  EXPECT_FALSE(sound().playing(0));

  // Mode 3 sets play-once, and mode 2 clears it again.
  handlers::soundModeSet(engine.get(), handle(0), 3, 0, 0, 0);
  EXPECT_EQ(record(0).flags & kFlagSoundOnce, kFlagSoundOnce);
  handlers::soundModeSet(engine.get(), handle(0), 2, 0, 0, 0);
  EXPECT_EQ(record(0).flags & kFlagSoundOnce, 0u);
}

TEST_F(SoundInstructions, AFinishedGameUnscramblesTheSoundsItsFolderStoresScrambled) {
  engine->standAlone = true;
  assign(*engine->paths.tempFilePath, dir.str() + "temp.tmp");
  setScrambledGameFolder(dir.str(), false);
  EngineString plain, scrambled;
  assign(plain, dir.str() + "tone.wav");
  assign(scrambled, dir.str() + "0badf00d.dat");
  // The real tone is scrambled under a hash-style name. Next to it, a plain copy is stored under
  // another such name.
  ASSERT_TRUE(scrambleFile(plain, scrambled, false));
  test::writeFile(dir / "0badf00e.dat", test::readFile(dir / "tone.wav"));
  elements({{dir.str() + "0badf00d.dat", "4096/2/0/0/0"},
            {dir.str() + "0badf00e.dat", "4096/2/0/0/0"},
            {dir.str() + "tone.wav", "4096/2/0/0/0"}});
  // The scrambled-folder setting is cleared right after loading, so the other tests read files
  // plainly.
  clearScrambledGameFolder();
  EXPECT_EQ(record(0).sound_slot, 0);
  EXPECT_EQ(record(0).sound_base_rate, 22050);
  // A plain file under a hash name reads as scrambled noise: refused.
  EXPECT_EQ(record(1).sound_slot, -1);
  // A file the compiler does not scramble is read as it is.
  EXPECT_NE(record(2).sound_slot, -1);
  EXPECT_EQ(record(2).sound_base_rate, 22050);
  // Unscrambling leaves no file at tempFilePath.
  EXPECT_FALSE(std::filesystem::exists(dir / "temp.tmp")) << "no scratch copy";
}

TEST_F(SoundInstructions, TheListenerFollowsTheListeningElementsPlaceAndHeading) {
  elements({{dir.str() + "tone.wav", "4096/2/0/0/0"}, {dir.str() + "tone.wav", "4096/2/0/0/0"}});
  engine->world->listener = 1;
  // 512000 units make a metre, and scene z is negated on the way to OpenAL.
  record(1).position = {512000, 0, 1024000};  // 1 m right, 2 m ahead
  // 17067 × 30 is about 512000, so this velocity of 1 m/s is counted per thirtieth of a second.
  record(1).velocity = {17067, 0, 0};         // 1 m/s to the right
  // 46080 units are a quarter turn. orientation[0..2] is the facing direction and
  // orientation[3..5] the up vector.
  record(1).rotation = {0, 46080, 0};         // a heading of 90 degrees faces -x
  placeElementSounds(*engine);
  ALfloat position[3], velocity[3], orientation[6];
  alGetListenerfv(AL_POSITION, position);
  alGetListenerfv(AL_VELOCITY, velocity);
  alGetListenerfv(AL_ORIENTATION, orientation);
  // OpenAL's z points the other way.
  EXPECT_NEAR(position[0], 1, 1e-4);
  EXPECT_NEAR(position[2], -2, 1e-4);
  EXPECT_NEAR(velocity[0], 1, 1e-4);
  EXPECT_NEAR(orientation[0], -1, 1e-4);
  EXPECT_NEAR(orientation[1], 0, 1e-4);
  EXPECT_NEAR(orientation[2], 0, 1e-4);
  EXPECT_NEAR(orientation[4], 1, 1e-4);

  // Noses down by 90 degrees: ahead is down, up is ahead.
  record(1).rotation = {46080, 0, 0};
  placeElementSounds(*engine);
  alGetListenerfv(AL_ORIENTATION, orientation);
  EXPECT_NEAR(orientation[1], -1, 1e-4);
  EXPECT_NEAR(orientation[5], -1, 1e-4);
}

TEST_F(SoundInstructions, StoppingMarksWhatPlayedAndRestartingStartsOnlyThat) {
  std::string tone = dir.str() + "tone.wav";
  elements({{tone, "4096/2/0/0/0"}, {tone, "4096/2/0/1/0"}, {tone, "4096/2/0/0/0"}});
  startElementSounds(*engine);
  // Slot 2 is stopped by hand first, so when the system stops only slot 0 is still playing; slot 1
  // plays once and was never started.
  sound().stop(2);
  handlers::stopSoundSystemHandler(engine.get(), 0, 0, 0, 0, 0);
  EXPECT_FALSE(sound().running());
  // The SoundState arena keeps one mark byte per slot, set to 1 for sounds that were playing when
  // the system stopped.
  const uint8_t* marks = engine->memory.base(Arena::SoundState);
  EXPECT_EQ(marks[0], 1);
  EXPECT_EQ(marks[1], 0);
  EXPECT_EQ(marks[2], 0);
  // With the system stopped, the instructions do nothing.
  EXPECT_EQ(handlers::soundStatus(engine.get(), handle(0), 0, 0, 0, 0), 0);
  // Playing with the system stopped has no effect and does not fail.
  handlers::playSound(engine.get(), handle(0), 0, 0, 0, 0);

  handlers::restartSoundSystemHandler(engine.get(), 0, 0, 0, 0, 0);
  ASSERT_TRUE(sound().running());
  // Restarting reuses SoundSettings{2, 1} from SetUp and restarts only the marked slot 0.
  EXPECT_TRUE(sound().mixes3d());  // the settings it was started with
  EXPECT_TRUE(sound().playing(0));
  EXPECT_FALSE(sound().playing(1));
  EXPECT_FALSE(sound().playing(2));
}

}  // namespace
}  // namespace quarn
