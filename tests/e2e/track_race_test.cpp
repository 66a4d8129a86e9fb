// Tracks and races on the real binary: a test run records an element's motion and saves it as
// data/currtrck.i3d with the editor's message, a second run plays that file back into another
// element through a TRACK element, and a racer's laps are counted by the race update of every
// frame-loop pass.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kMetre = 512000;

// An element line: on, radius 1 m, at (x, y, z) metres, of the given kind and aspect.
std::string elementLine(const std::string& name, const std::string& aspect, int kind,
                        const std::string& xyz) {
  return name + "|" + aspect + "|./sounds/null_.wav|-|" + xyz +
         "|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1|1.000|1|0|0|" + std::to_string(kind) +
         "|0|0/1|0|0|0|1.000|1.000|1.000|0|0|0|0\r\n";
}

std::string project(const std::vector<std::string>& lines, const std::vector<std::string>& brains) {
  std::string p = ";Tracks and races\r\n" + std::to_string(lines.size()) + "\r\n";
  for (const std::string& l : lines) p += l;
  p += "|0|\r\n";
  for (size_t i = 0; i < brains.size(); ++i) p += "@" + std::to_string(i) + "\r\n" + brains[i];
  return p;
}

struct TrackRaceRun : ::testing::Test {
  test::ScratchDir dir;

  TrackRaceRun() {
    test::copyStudio(dir.path());
    fs::create_directories(dir / "projects");
    fs::create_directories(dir / "tracks");
  }
  nlohmann::json run(const std::string& prj, int passes) {
    test::writeFile(dir / "projects/run.prj", prj);
    test::writeFile(dir / "runmode.ini", "./projects/run.prj\r\n1\r\n0\r\n");
    fs::remove(dir / "dump.json");
    test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {},
                                             {{"QUARN_LOG", (dir / "quarn.log").string()},
                                              {"QUARN_DUMP", (dir / "dump.json").string()},
                                              {"QUARN_FAST", "1"},
                                              {"QUARN_STEPS", std::to_string(passes)}},
                                             60, true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    return nlohmann::json::parse(test::readFile(dir / "dump.json"));
  }
  std::string log() const { return test::readFile(dir / "quarn.log"); }
};

int32_t word(const nlohmann::json& dump, int element, int w) { return dump["elements"][element]["words"][w]; }

TEST_F(TrackRaceRun, ARecordedTrackIsSavedAndPlaysBackIntoAnotherElement) {
  // 26 passes after the four set-up steps: 30 steps, each recording a frame and then moving.
  const std::string recorder =
      "track_record(element)\r\n"
      "position_x_add(element, 0.1mt)\r\n"
      "position_z_add(element, -0.05mt)\r\n"
      "rotation_y_add(element, 1dg)\r\n";
  nlohmann::json recorded =
      run(project({elementLine("Recorder", "./visuals/default_.v3d", 11, "2|1|3")}, {recorder}), 26);
  EXPECT_NE(log().find("A 1 seconds track was successfully recorded!|Use the 'Save Recorded Track As' tool "
                       "to|save it as a new track-type element's aspect"),
            std::string::npos)
      << log();
  std::string bytes = test::readFile(dir / "data/currtrck.i3d");
  ASSERT_EQ(bytes.size(), 720u);
  std::vector<int32_t> words(180);
  std::memcpy(words.data(), bytes.data(), bytes.size());
  EXPECT_EQ((std::vector<int32_t>(words.begin(), words.begin() + 6)),
            (std::vector<int32_t>{2 * kMetre, kMetre, 3 * kMetre, 0, 0, 0}));
  EXPECT_EQ((std::vector<int32_t>(words.end() - 6, words.end())),
            (std::vector<int32_t>{kMetre / 10, 0, -kMetre / 20, 0, 512, 0}));
  // The recorder ended one move past its last recorded frame.
  const int32_t endX = word(recorded, 0, 3);
  const int32_t endZ = word(recorded, 0, 5);
  EXPECT_EQ(endX, 2 * kMetre + 30 * (kMetre / 10));

  // The editor's "Save Recorded Track As" puts the file among the tracks; a TRACK element takes
  // it as its aspect, and a visual plays it while it lasts.
  fs::copy_file(dir / "data/currtrck.i3d", dir / "tracks/flight.i3d");
  const std::string player =
      "var played\r\n"
      "var last\r\n"
      "last = track_play(element, element#-1)\r\n"
      "if last = 0\r\n"
      "played = played + 1\r\n"
      "velocity_update(element)\r\n"
      "spin_update(element)\r\n"
      "endif\r\n";
  nlohmann::json played = run(project({elementLine("Flight", "./tracks/flight.i3d", 9, "0|0|0"),
                                       elementLine("Player", "./visuals/default_.v3d", 11, "0|0|0")},
                                      {"", player}),
                              40);
  EXPECT_EQ(word(played, 1, 255), 30);  // records played
  EXPECT_EQ(word(played, 1, 254), -1);  // then the end of the track
  EXPECT_EQ(word(played, 1, 3), endX - kMetre / 10);
  EXPECT_EQ(word(played, 1, 4), kMetre);
  EXPECT_EQ(word(played, 1, 5), endZ + kMetre / 20);
  EXPECT_EQ(word(played, 1, 7), 29 * 512);
  // Nothing was recorded in that run: no message, and the saved recording stays.
  EXPECT_EQ(log().find("seconds track", log().find("seconds track") + 1), std::string::npos);
  EXPECT_EQ(test::readFile(dir / "data/currtrck.i3d"), bytes);
}

TEST_F(TrackRaceRun, TheRaceUpdateOfEveryPassCountsLaps) {
  // Three gates across the +z path at 10, 20 and 30 m; the racer runs 1 m per step and starts
  // again at z = 0 after 35 m, and leaves the run when race_lap says it has completed two laps:
  // when it crosses gate 0 for the third time.
  const std::string racer =
      "var started\r\n"
      "var laps\r\n"
      "var next\r\n"
      "if started = 0\r\n"
      "checkpoint_add(-5mt, 10mt, 5mt, 10mt)\r\n"
      "checkpoint_add(-5mt, 20mt, 5mt, 20mt)\r\n"
      "checkpoint_add(-5mt, 30mt, 5mt, 30mt)\r\n"
      "race_on(element)\r\n"
      "started = 1\r\n"
      "endif\r\n"
      "laps = race_lap(element)\r\n"
      "next = race_next_checkpoint(element)\r\n"
      "if laps = 2\r\n"
      "exit(7)\r\n"
      "endif\r\n"
      "position_z_add(element, 1mt)\r\n"
      "if position_z(element) > 35mt\r\n"
      "position_z_set(element, 0)\r\n"
      "endif\r\n";
  nlohmann::json dump =
      run(project({elementLine("Racer", "./visuals/default_.v3d", 11, "0|0|0")}, {racer}), 500);
  EXPECT_EQ(dump["exit_request"], 7);
  EXPECT_EQ(word(dump, 0, 254), 2);
  EXPECT_EQ(word(dump, 0, 253), 1);
  // Each gate is passed one metre before it (the radius reaches it): gate 0 at z = 9 m, passed
  // in the pass's race update, read by the brain in the same pass, which then moved to 10 m.
  EXPECT_EQ(word(dump, 0, 5), 10 * kMetre);
  // 81 steps up to that pass: the four set-up steps and 77 passes, the last one the exit's.
  EXPECT_EQ(dump["steps"], 78);
}

}  // namespace
}  // namespace quarn
