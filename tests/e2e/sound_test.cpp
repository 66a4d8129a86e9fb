// Element sounds in test runs of the real binary, measured in what the sound library mixed:
// its wave-file back end writes the output of the run into a WAV file. Runs are paced in real
// time (the back end mixes in real time), 30 steps a second.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/quarn_process.h"
#include "tests/support/sound_output.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// One camera carrying `sound` with the sound parameters `setup`, run by `brain`; it counts
// its steps in global 0.
std::string projectWithSound(const std::string& sound, const std::string& setup, const std::string& brain) {
  return ";Sound\r\n"
         "1\r\n"
         "Camera|./cameras/default_.03d|" +
         sound +
         "|-|0|1.5|-6|0|0|0|0.000|0.000|0.000|0|0|0|0.000|0.000|0.000|0|0|0|0.000|0.000|0.000|0|0|0|0|0|1|0|"
         "1|0|"
         "1/1/2/1020|0|160/120/479/359/0/20&40/7|0/1|" +
         setup +
         "|14815378\r\n"
         "|0|\r\n"
         "@0\r\n"
         "global_add(0, 1)\r\n" +
         brain;
}

struct SoundRun : ::testing::Test {
  test::ScratchDir dir;
  fs::path output = dir / "mixed.wav";

  SoundRun() {
    test::copyStudio(dir.path());
    fs::create_directories(dir / "projects");
    test::writeFile(dir / "runmode.ini", "./projects/sound.prj\r\n1\r\n0\r\n");
    test::writeFile(dir / "sounds/tone.wav", test::sineWav(22050, 440, 0.25));
    test::writeFile(dir / "alsoft.conf", test::waveFileConfig(output));
  }
  // The run's globals; `env` adds to the environment.
  nlohmann::json run(const std::string& project, int steps, std::map<std::string, std::string> env = {}) {
    test::writeFile(dir / "projects/sound.prj", project);
    fs::remove(output);
    env.emplace("QUARN_LOG", (dir / "quarn.log").string());
    env.emplace("QUARN_DUMP", (dir / "dump.json").string());
    env.emplace("QUARN_STEPS", std::to_string(steps));
    env.emplace("ALSOFT_CONF", (dir / "alsoft.conf").string());
    env.emplace("ALSOFT_DRIVERS", "wave");
    test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {}, env, 60, true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    return nlohmann::json::parse(test::readFile(dir / "dump.json"));
  }
  test::MixedOutput mixed() const { return test::MixedOutput::read(output); }
  std::string log() const { return test::readFile(dir / "quarn.log"); }
};

constexpr const char* kLooping = "4096/2/0/0/0";
constexpr const char* kWaiting = "4096/2/0/1/0";

TEST_F(SoundRun, ALoopingSoundIsHeardAndASoundFlaggedOffWaitsForItsInstruction) {
  run(projectWithSound("./sounds/tone.wav", kLooping, ""), 40);
  test::MixedOutput looping = mixed();
  // Sound 1 (the default): 11025 Hz output.
  ASSERT_EQ(looping.rate, 11025);
  double loopingSpan = test::audibleSpan(looping.samples, looping.rate);
  EXPECT_GT(loopingSpan, 1.0);  // 40 steps of a 0.25 s tone: heard only when it loops
  EXPECT_NEAR(test::frequencyOf(looping.samples, looping.rate), 440, 10);

  run(projectWithSound("./sounds/tone.wav", kWaiting, ""), 40);
  EXPECT_LT(test::rms(mixed().samples), 0.0005);

  // Started by its instruction 20 steps before the end: heard from then on, once.
  run(projectWithSound("./sounds/tone.wav", kWaiting,
                       "if global(0) = 24\r\nplay_sound(element)\r\nendif\r\n"
                       "global_set(1, sound_status(element))\r\n"),
      40);
  test::MixedOutput started = mixed();
  EXPECT_GT(test::rms(started.samples), 0.01);
  EXPECT_NEAR(test::audibleSpan(started.samples, started.rate), 0.25, 0.05);
}

TEST_F(SoundRun, PauseSilencesTheSoundWhileItWaits) {
  run(projectWithSound("./sounds/tone.wav", kLooping, ""), 30);
  test::MixedOutput plain = mixed();
  EXPECT_LT(test::longestSilence(plain.samples, plain.rate), 0.1);

  run(projectWithSound("./sounds/tone.wav", kLooping, "if global(0) = 15\r\npause()\r\nendif\r\n"), 30);
  test::MixedOutput paused = mixed();
  // The half second of the pause, then the rest of the run.
  EXPECT_GT(test::longestSilence(paused.samples, paused.rate), 0.4);
  EXPECT_GT(test::rms(paused.between(paused.seconds() - 0.4, paused.seconds() - 0.2)), 0.05);
}

TEST_F(SoundRun, StoppingTheSoundSystemAndRestartingItResumesWhatPlayed) {
  nlohmann::json dump = run(projectWithSound("./sounds/tone.wav", kLooping,
                                             "if global(0) = 10\r\nstop_sound_system()\r\n"
                                             "global_set(1, sound_status(element) + 5)\r\nendif\r\n"
                                             "if global(0) = 15\r\nrestart_sound_system()\r\n"
                                             "global_set(2, sound_status(element) + 5)\r\nendif\r\n"),
                            45);
  // The status is 0 (+5) while the system is stopped and -1 (+5) once it runs again.
  EXPECT_EQ(dump["globals"][1], 5);
  EXPECT_EQ(dump["globals"][2], 4);
  // The device was opened again: what it wrote since is the resumed loop.
  test::MixedOutput resumed = mixed();
  EXPECT_GT(test::audibleSpan(resumed.samples, resumed.rate), 0.7);
  EXPECT_NEAR(test::frequencyOf(resumed.samples, resumed.rate), 440, 10);
}

TEST_F(SoundRun, BrokenAndSilentSoundsLeaveTheRunGoing) {
  for (const fs::directory_entry& f : fs::directory_iterator(test::testdataDir() / "wav"))
    fs::copy_file(f.path(), dir / "sounds" / f.path().filename());
  test::writeFile(dir / "sounds/cut.wav", test::sineWav(22050, 440, 0.25).substr(0, 30));
  fs::create_directories(dir / "sounds/folder.wav");
  for (const char* name :
       {"cut.wav", "missing.wav", "folder.wav", "NULL_.WAV", "sword.wav", "nonstandard-01.wav",
        "header_larger_than_file_size.wav", "waveformatex-8bit-11025Hz-mono.wav"}) {
    SCOPED_TRACE(name);
    fs::remove(dir / "quarn.log");
    nlohmann::json dump = run(projectWithSound(std::string("./sounds/") + name, kLooping,
                                               "global_set(1, sound_status(element))\r\n"),
                              5, {{"QUARN_FAST", "1"}});
    EXPECT_EQ(dump["globals"][0], 9);  // four steps before the first frame, five passes
    std::string text = log();
    bool refused = std::string(name) == "cut.wav" || std::string(name) == "missing.wav" ||
                   std::string(name) == "folder.wav";
    if (refused) {
      EXPECT_NE(text.find(std::string("Sound '") + ""), std::string::npos) << text;
      EXPECT_NE(text.find(name), std::string::npos) << text;
      EXPECT_EQ(dump["globals"][1], 0);
    } else {
      EXPECT_EQ(text.find("Sound '"), std::string::npos) << text;
      EXPECT_EQ(dump["globals"][1], std::string(name) == "NULL_.WAV" ? 0 : -1);
    }
  }
}

TEST_F(SoundRun, WithoutASoundDeviceTheRunGoesOn) {
  nlohmann::json dump =
      run(projectWithSound("./sounds/tone.wav", kLooping,
                           "play_sound(element)\r\nglobal_set(1, sound_status(element) + 5)\r\n"),
          5, {{"QUARN_FAST", "1"}, {"ALSOFT_DRIVERS", "nonesuch"}});
  EXPECT_EQ(dump["globals"][0], 9);
  EXPECT_EQ(dump["globals"][1], 5);
  EXPECT_NE(log().find("No sound: no sound device could be opened"), std::string::npos) << log();
}

}  // namespace
}  // namespace quarn
