// Start-up to the first presented frame: quarn test-runs a project for one pass (the frame
// drawn after the run's first steps is presented, then the run ends), spawn to exit, headless
// in a copy of the studio folder. A project of a camera alone against one of 256 elements (a
// camera, a light and 254 visuals, each with a brain), side by side in alternating runs: what
// loading the resources, building the scene and drawing it add to a run's start.
//
// Usage: scene_startup_bench [runs]   (default 20)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Subject {
  fs::path folder;
  std::vector<double> times;

  void runOnce() {
    auto start = std::chrono::steady_clock::now();
    quarn::test::ProcessResult r = quarn::test::runProgram(
        folder / "quarn", folder, {}, {{"QUARN_FAST", "1"}, {"QUARN_STEPS", "1"}}, 60, true);
    auto end = std::chrono::steady_clock::now();
    if (r.exitCode != 0) {
      std::fprintf(stderr, "the run in %s failed (exit %d)\n", folder.c_str(), r.exitCode);
      std::exit(1);
    }
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  double medianMs() {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }
};

const char* const kCamera =
    "Camera|./cameras/default_.03d|./sounds/"
    "null_.wav|-|0|1.5|-12|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|"
    "1|0|1|0|1/1/2/1020|0|0/0/639/479/0/20&40/8|0/1|4096/2/50/0|14815378\r\n";

const char* const kBrain =
    "spin_update(element)\r\n"
    "velocity_update(element)\r\n";

// A camera, then a light and `visuals` visuals when there are any.
std::string projectText(int visuals) {
  int elements = visuals == 0 ? 1 : visuals + 2;
  std::string text = ";Scene start-up benchmark\r\n" + std::to_string(elements) + "\r\n" + kCamera;
  if (visuals > 0) {
    text +=
        "Sun|./lights/sun.l3d|./sounds/"
        "null_.wav|-|0|5|-5|0|0|0|45|30|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1|1.000|"
        "1|0|0|10|3/16777215/1023|0/1|0|0|0|1.000|1.000|1.000|0|0|0|0\r\n";
    for (int e = 0; e < visuals; ++e) {
      text +=
          "Box" + std::to_string(e) + "|./visuals/default_.v3d|./sounds/null_.wav|-|" +
          std::to_string(e % 16 - 8) + "|" + std::to_string(e / 16 - 8) +
          "|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|30|0|0|0|0|0|0|1|1.000|1|0|0|11|0|0/1|0|0|0|1.000|1.000|1.000|"
          "0|0|0|0\r\n";
    }
  }
  text += "|0|\r\n";
  for (int e = 0; e < elements; ++e) text += "@" + std::to_string(e) + "\r\n" + kBrain;
  return text;
}

fs::path folderFor(const fs::path& root, const std::string& name, int visuals) {
  fs::path folder = root / name;
  quarn::test::copyStudio(folder);
  quarn::test::writeFile(folder / "projects/bench.prj", projectText(visuals));
  quarn::test::writeFile(folder / "runmode.ini", "./projects/bench.prj\r\n1\r\n0\r\n");
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  quarn::test::ScratchDir dir;
  Subject empty{folderFor(dir.path(), "empty", 0), {}};
  Subject full{folderFor(dir.path(), "full", 254), {}};
  // A first round warms the file cache and is not counted.
  empty.runOnce();
  full.runOnce();
  empty.times.clear();
  full.times.clear();
  for (int i = 0; i < runs; ++i) {
    empty.runOnce();
    full.runOnce();
  }
  double e = empty.medianMs(), f = full.medianMs();
  std::printf(
      "spawn to exit after the first presented frame, median of %d runs: camera alone %.1f ms, "
      "256 elements %.1f ms\n",
      runs, e, f);
  std::printf("256 elements / camera alone: %.2f\n", f / e);
  return 0;
}
