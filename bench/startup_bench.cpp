// Start-up cost of the whole process: quarn started headless in a copy of the studio folder,
// asked for a task that does nothing (RunMode 4), measured from spawn to exit. Side by side,
// the same spawn of /bin/true shows what the operating system alone costs.
//
// Usage: startup_bench [runs]   (default 30)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace {

double medianMs(const std::filesystem::path& program, const std::filesystem::path& folder, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    quarn::test::ProcessResult r = quarn::test::runProgram(program, folder, {}, {}, 60, true);
    auto end = std::chrono::steady_clock::now();
    if (r.exitCode != 0) {
      std::fprintf(stderr, "%s failed (exit %d)\n", program.c_str(), r.exitCode);
      std::exit(1);
    }
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  quarn::test::ScratchDir dir;
  quarn::test::copyStudio(dir.path());
  quarn::test::writeFile(dir / "runmode.ini", "./projects/none.prj\r\n4\r\n0\r\n");
  medianMs(dir / "quarn", dir.path(), 2);  // warm the file cache
  double quarnMs = medianMs(dir / "quarn", dir.path(), runs);
  double trueMs = medianMs("/bin/true", dir.path(), runs);
  std::printf("start-up, median of %d runs: quarn %.1f ms, /bin/true %.1f ms\n", runs, quarnMs, trueMs);
  std::printf("quarn / target (150 ms): %.2f   quarn / bare process: %.1f\n", quarnMs / 150.0, quarnMs / trueMs);
  return quarnMs < 150.0 ? 0 : 2;
}
