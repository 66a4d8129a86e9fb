// Brains side by side: how fast a brain compiles, and how fast a loop-heavy brain runs on each
// back end this build has, against the same loop written in C++. Ratios matter, not times.
//
// Usage: brain_compile_bench [repeats [rounds]]   (defaults 5 and 3)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "brain/compiler/brain_compiler.h"
#include "brain/backends/brain_runtime.h"
#include "brain/library/handler_table.h"
#include "brain/compiler/string_pool.h"
#include "world/element_handle.h"

namespace {

using namespace quarn;
using Clock = std::chrono::steady_clock;

constexpr int kIterations = 1000;

// s accumulates a mix of every arithmetic kind; the brain and the C++ loop compute the same.
const char* kLoopBrain =
    "var i\r\nvar s\r\n"
    "top:\r\n"
    "s = s + i * 3 / 2 - [i and 7] + abs(i - 500)\r\n"
    "if s > 100000\r\ns = s - 100000\r\nendif\r\n"
    "i = i + 1\r\n"
    "if i < 1000\r\ngoto top\r\nendif\r\n";

// The bound comes through a volatile so that the compiler cannot fold the repeated loops away.
volatile int32_t loopBound = kIterations;

int32_t loopInCpp() {
  int32_t s = 0;
  const int32_t n = loopBound;
  for (int32_t i = 0; i < n; ++i) {
    s = s + (i * (3 / 2)) - (i & 7) + std::abs(i - 500);
    if (s > 100000) s -= 100000;
  }
  return s;
}

// A brain of the kind projects have: declarations, conditions, calls and arithmetic, made
// distinct per brain by its constants. Exactly `lines` lines (a multiple of 200): 32 blocks of
// six lines per 200, every block of the same width (numbers padded), the rest comments, so
// that a brain twice as long has exactly twice the statements.
std::string typicalBrain(int brain, int lines) {
  auto padded = [](int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", v);
    return std::string(text);
  };
  std::string s = "var a = " + padded(brain) + "\r\nvar b\r\nvar c\r\nusermet height = 1.5 ; height\r\n";
  int written = 4;
  const int blocks = lines / 200 * 32;
  for (int i = 0; i < blocks; ++i, written += 6) {
    std::string n = padded(i + brain);
    s += "if a > " + n + " and b < c or height = 0\r\n";
    s += "  b = b + limit(a * " + n + " - -c, 0, 1000mt) / 3\r\n";
    s += "else\r\n  c = sum(abs(b), [a + 2] * 4) xor 0x1f\r\nendif\r\n";
    s += "l" + padded(i) + ":\r\n";
  }
  for (; written < lines; ++written) s += "; the brain ends here\r\n";
  return s;
}

struct IgnoredErrors : RuntimeErrors {
  void raise(std::string_view) override {}
};

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  auto memory = std::make_unique<EngineMemory>();
  IgnoredErrors errors;
  BrainRunContext context;
  context.memory = memory.get();
  context.handlers = &handlerTable();
  context.errors = &errors;

  constexpr int kBrains = 256;
  std::vector<std::string> shortBrains, longBrains;
  for (int i = 0; i < kBrains; ++i) {
    shortBrains.push_back(typicalBrain(i, 200));
    longBrains.push_back(typicalBrain(i, 400));
  }
  auto cppStart = Clock::now();
  int32_t expected = 0;
  for (int r = 0; r < repeats; ++r) expected += loopInCpp();
  double cppSeconds = secondsSince(cppStart);

  for (BrainBackendKind kind : availableBrainBackends()) {
    BrainState state(makeBrainBackend(kind));
    StringPool pool = wholePool(*memory);
    BrainCompiler compiler(*memory, pool);
    BrainCompileOptions options;

    // Each brain gets the whole code area: 256 brains of 200 lines are more code than one
    // project's area holds, and the cost measured is the compiler's, not the area's.
    auto compileProject = [&](const std::vector<std::string>& brains) {
      auto start = Clock::now();
      for (int r = 0; r < repeats; ++r) {
        for (const std::string& brain : brains) {
          state.code.reset();
          pool = wholePool(*memory);
          bool ok = compiler.compileSource(brain, state.backend->beginBrain(state.code), options);
          state.backend->closeBrain(ok);
          if (!ok) {
            std::fprintf(stderr, "a typical brain does not compile: %s\n", compiler.error().c_str());
            std::exit(1);
          }
        }
      }
      return secondsSince(start) / repeats;
    };
    // Alternate the two sizes and keep the best of each, so that other work on the machine
    // does not tilt the ratio.
    double shortSeconds = 1e9, longSeconds = 1e9;
    for (int round = 0; round < rounds; ++round) {
      shortSeconds = std::min(shortSeconds, compileProject(shortBrains));
      longSeconds = std::min(longSeconds, compileProject(longBrains));
    }

    state.code.reset();
    bool ok = compiler.compileSource(kLoopBrain, state.backend->beginBrain(state.code), options);
    ElementRecord& record = elementTable(*memory)[0];
    record.brain_entry = state.backend->closeBrain(ok);
    state.backend->sealCode(state.code);
    int32_t total = 0;
    auto runStart = Clock::now();
    for (int r = 0; r < repeats; ++r) {
      setRecordWord(record, 255, 0);
      setRecordWord(record, 254, 0);
      runElementBrain(state, context, 0);
      total += recordWord(record, 254);
    }
    double runSeconds = secondsSince(runStart);
    if (!ok || total != expected) {
      std::fprintf(stderr, "%s: the loop brain computed %d, C++ %d\n",
                   std::string(brainBackendName(kind)).c_str(), total, expected);
      return 1;
    }

    std::printf("%-7s compile: 256 brains x 200 lines: %.0f lines/s; x 400 lines: %.0f lines/s; "
                "time 400/200: %.2f\n",
                std::string(brainBackendName(kind)).c_str(), kBrains * 200 / shortSeconds,
                kBrains * 400 / longSeconds, longSeconds / shortSeconds);
    std::printf("%-7s loop of %d: %.2f us, %.1f x the C++ loop\n",
                std::string(brainBackendName(kind)).c_str(), kIterations, runSeconds / repeats * 1e6,
                runSeconds / std::max(cppSeconds, 1e-9));
  }
  return 0;
}
