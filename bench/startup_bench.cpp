// Start-up cost of the whole process, measured from spawn to exit with quarn started headless
// in a copy of the studio folder:
// - a task that does nothing (RunMode 4), side by side with the same spawn of /bin/true, which
//   shows what the operating system alone costs;
// - test runs (RunMode 1, one unpaced pass) of a 2-element project and of a 255-element one
//   whose every element has a brain the size of the demo's, side by side: loading the
//   project, writing a working brain file per element and compiling every brain must not
//   make a full project start much slower than a small one.
//
// Usage: startup_bench [runs] [other-quarn]   (default 30 runs)
// With another quarn binary (an earlier build, say), the test runs are measured with it too,
// in a second studio copy, interleaved with this build's runs.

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

constexpr double kNoTaskTargetMs = 150.0;
constexpr double kFullProjectTargetMs = 50.0;
constexpr double kFullToSmallTarget = 2.0;

// One program started in one folder, with the times of its runs.
struct Subject {
  fs::path program;
  fs::path folder;
  std::map<std::string, std::string> env;
  std::vector<double> times;

  void runOnce() {
    auto start = std::chrono::steady_clock::now();
    quarn::test::ProcessResult r = quarn::test::runProgram(program, folder, {}, env, 60, true);
    auto end = std::chrono::steady_clock::now();
    if (r.exitCode != 0) {
      std::fprintf(stderr, "%s in %s failed (exit %d)\n", program.c_str(), folder.c_str(), r.exitCode);
      std::exit(1);
    }
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  double medianMs() {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }
};

// Runs every subject once per round, in turn, so that they share whatever else the machine
// is doing; a first round warms the file cache and is not counted.
void measure(std::vector<Subject*> subjects, int runs) {
  for (Subject* s : subjects) s->runOnce();
  for (Subject* s : subjects) s->times.clear();
  for (int i = 0; i < runs; ++i)
    for (Subject* s : subjects) s->runOnce();
}

// The demo's bouncing ball brain: a typical brain of a few lines.
const char* const kBrain =
    "; falls and bounces on the floor, keeping 7/8 of its speed\r\n"
    "gravity(element, 0, -5575, 0)\r\n"
    "velocity_update(element)\r\n"
    "if position_y(element) < 0\r\n"
    "position_y_set(element, 0)\r\n"
    "velocity_y_set(element, factor_512(velocity_y(element), -448))\r\n"
    "endif\r\n";

// A project of a camera and `elements` - 1 visuals, each with the brain above.
std::string projectText(int elements) {
  std::string text = ";Start-up benchmark\r\n" + std::to_string(elements) + "\r\n";
  text +=
      "Camera|./cameras/default_.03d|./sounds/"
      "null_.wav|-|0|1.5|-6|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|"
      "1|0|1|0|1/1/2/1020|0|160/120/479/359/0/20&40/7|0/1|4096/2/50/0|14815378\r\n";
  for (int e = 1; e < elements; ++e) {
    text += "Ball" + std::to_string(e) + "|./visuals/default_.v3d|./sounds/null_.wav|-|" +
            std::to_string(e % 16 - 8) +
            "|2|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1|1.000|1|0|0|11|0|0/"
            "1|0|0|0|1.000|1.000|1.000|0|0|0|"
            "0\r\n";
  }
  text += "|0|\r\n";
  for (int e = 0; e < elements; ++e) text += "@" + std::to_string(e) + "\r\n" + kBrain;
  return text;
}

// A studio copy holding both test-run projects, one runmode.ini per copy of the folder.
fs::path testRunFolder(const fs::path& root, const std::string& name, int elements, const fs::path& quarn) {
  fs::path folder = root / name;
  quarn::test::copyStudio(folder);
  if (!quarn.empty()) fs::copy_file(quarn, folder / "quarn", fs::copy_options::overwrite_existing);
  quarn::test::writeFile(folder / "projects/bench.prj", projectText(elements));
  quarn::test::writeFile(folder / "runmode.ini", "./projects/bench.prj\r\n1\r\n0\r\n");
  return folder;
}

const std::map<std::string, std::string> kOnePass = {{"QUARN_FAST", "1"}, {"QUARN_STEPS", "1"}};

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  fs::path other = argc > 2 ? fs::path(argv[2]) : fs::path();
  quarn::test::ScratchDir dir;

  // A task that does nothing, beside a bare process.
  fs::path idle = dir / "idle";
  quarn::test::copyStudio(idle);
  quarn::test::writeFile(idle / "runmode.ini", "./projects/none.prj\r\n4\r\n0\r\n");
  Subject noTask{idle / "quarn", idle, {}, {}};
  Subject bare{"/bin/true", idle, {}, {}};
  measure({&noTask, &bare}, runs);
  double quarnMs = noTask.medianMs();
  double trueMs = bare.medianMs();
  std::printf("start-up, median of %d runs: quarn %.1f ms, /bin/true %.1f ms\n", runs, quarnMs, trueMs);
  std::printf("quarn / target (%.0f ms): %.2f   quarn / bare process: %.1f\n", kNoTaskTargetMs,
              quarnMs / kNoTaskTargetMs, quarnMs / trueMs);

  // Test runs of a small and a full project, side by side.
  fs::path smallFolder = testRunFolder(dir.path(), "small", 2, {});
  fs::path fullFolder = testRunFolder(dir.path(), "full", 255, {});
  Subject small{smallFolder / "quarn", smallFolder, kOnePass, {}};
  Subject full{fullFolder / "quarn", fullFolder, kOnePass, {}};
  std::vector<Subject*> subjects{&small, &full};
  Subject otherSmall, otherFull;
  if (!other.empty()) {
    fs::path os = testRunFolder(dir.path(), "other-small", 2, other);
    fs::path of = testRunFolder(dir.path(), "other-full", 255, other);
    otherSmall = Subject{os / "quarn", os, kOnePass, {}};
    otherFull = Subject{of / "quarn", of, kOnePass, {}};
    subjects.push_back(&otherSmall);
    subjects.push_back(&otherFull);
  }
  measure(subjects, runs);
  double smallMs = small.medianMs();
  double fullMs = full.medianMs();
  std::printf("test run, median of %d runs: 2 elements %.1f ms, 255 elements %.1f ms\n", runs, smallMs,
              fullMs);
  std::printf("255 / 2 elements: %.2f (target below %.1f)   255 elements / target (%.0f ms): %.2f\n",
              fullMs / smallMs, kFullToSmallTarget, kFullProjectTargetMs, fullMs / kFullProjectTargetMs);
  if (!other.empty()) {
    double os = otherSmall.medianMs();
    double of = otherFull.medianMs();
    std::printf("%s: 2 elements %.1f ms, 255 elements %.1f ms, 255 / 2 elements: %.2f\n", other.c_str(), os,
                of, of / os);
    std::printf("this build / other, 255 elements: %.2f\n", fullMs / of);
  }
  bool met =
      quarnMs < kNoTaskTargetMs && fullMs < kFullProjectTargetMs && fullMs / smallMs < kFullToSmallTarget;
  return met ? 0 : 2;
}
