// Brains side by side: how fast a brain compiles, and how fast a loop-heavy brain runs on each
// back end this build has, against the same loop written in C++. Ratios matter, not times.
//
// Usage: brain_compile_bench [repeats]   (default 200)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "brain/brain_compiler.h"
#include "brain/brain_runtime.h"
#include "brain/handler_table.h"
#include "brain/string_pool.h"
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

// A brain of the kind projects have: declarations, conditions, calls and arithmetic.
std::string typicalBrain() {
  std::string s = "var a = 1\r\nvar b\r\nvar c\r\nusermet height = 1.5 ; height\r\n";
  for (int i = 0; i < 50; ++i) {
    std::string n = std::to_string(i);
    s += "if a > " + n + " and b < c or height = 0\r\n";
    s += "  b = b + limit(a * " + n + " - -c, 0, 1000mt) / 3\r\n";
    s += "else\r\n  c = sum(abs(b), [a + 2] * 4) xor 0x1f\r\nendif\r\n";
    s += "l" + n + ":\r\n";
  }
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
  int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  auto memory = std::make_unique<EngineMemory>();
  IgnoredErrors errors;
  BrainRunContext context;
  context.memory = memory.get();
  context.handlers = &handlerTable();
  context.errors = &errors;

  const std::string typical = typicalBrain();
  auto cppStart = Clock::now();
  int32_t expected = 0;
  for (int r = 0; r < repeats; ++r) expected += loopInCpp();
  double cppSeconds = secondsSince(cppStart);

  for (BrainBackendKind kind : availableBrainBackends()) {
    BrainState state(makeBrainBackend(kind));
    StringPool pool = wholePool(*memory);
    BrainCompiler compiler(*memory, pool);
    BrainCompileOptions options;

    auto compileStart = Clock::now();
    for (int r = 0; r < repeats; ++r) {
      state.code.reset();
      pool = wholePool(*memory);
      bool ok = compiler.compileSource(typical, state.backend->beginBrain(state.code), options);
      state.backend->closeBrain(ok);
      if (!ok) {
        std::fprintf(stderr, "the typical brain does not compile: %s\n", compiler.error().c_str());
        return 1;
      }
    }
    double compileSeconds = secondsSince(compileStart);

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

    std::printf("%-7s compile: %.1f us per brain of %zu bytes (%.0f lines/ms)\n",
                std::string(brainBackendName(kind)).c_str(), compileSeconds / repeats * 1e6, typical.size(),
                static_cast<double>(std::count(typical.begin(), typical.end(), '\n')) * repeats /
                    (compileSeconds * 1e3));
    std::printf("%-7s loop of %d: %.2f us, %.1f x the C++ loop\n",
                std::string(brainBackendName(kind)).c_str(), kIterations, runSeconds / repeats * 1e6,
                runSeconds / std::max(cppSeconds, 1e-9));
  }
  return 0;
}
