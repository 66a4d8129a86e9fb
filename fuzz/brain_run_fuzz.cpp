// Compiles arbitrary text as a brain on the portable back end and runs what compiled, several
// times and for several elements. Any text must give a compile error or a brain, and every run
// must come back (a return, or a runaway stopped by its guards) without touching memory
// outside the engine's arenas.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/engine_memory.h"
#include "brain/library/arithmetic_handlers.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/backends/brain_runtime.h"
#include "brain/backends/interp_backend.h"
#include "brain/compiler/string_pool.h"
#include "world/element_handle.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace quarn;

using quarn::fuzz::check;

struct IgnoredErrors : RuntimeErrors {
  void raise(std::string_view) override {}
};

// Only handlers without side effects outside their arguments: a fuzzed brain must not write
// files or open windows.
HandlerTable arithmeticOnly() {
  HandlerTable table{};
  for (const HandlerBinding& b : handlers::kArithmeticBindings) {
    table.byId[instructionHandler(findInstruction(b.name))] = b.handler;
  }
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static EngineMemory* memory = new EngineMemory();
  static BrainState* state = new BrainState(makeInterpBackend());
  static const HandlerTable* table = new HandlerTable(arithmeticOnly());
  if (size == 0) return 0;

  // The first byte picks lone LFs as line ends and the element the brain runs for.
  uint8_t mode = data[0];
  std::string source;
  for (size_t i = 1; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if ((mode & 1) && c == '\n') source += '\r';
    source += c;
  }

  state->code.reset();
  StringPool pool = wholePool(*memory);
  BrainCompiler compiler(*memory, pool);
  BrainCompileOptions options;
  options.baseDirectory = "/games/demo/";
  state->backend->compileFor(table);
  bool ok = compiler.compileSource(source, state->backend->beginBrain(state->code), options);
  uint32_t entry = state->backend->closeBrain(ok);
  check(state->backend->sealCode(state->code));
  check(ok == compiler.error().empty());

  IgnoredErrors errors;
  BrainRunContext context;
  context.memory = memory;
  context.handlers = table;
  context.errors = &errors;
  context.backEdgeBudget = 5000;
  int32_t index = (mode >> 1) % kElementCount;
  elementTable(*memory)[index].brain_entry = entry;
  for (int run = 0; run < 3; ++run) {
    BrainRunStatus s = runElementBrain(*state, context, index);
    check(s == BrainRunStatus::Returned || s == BrainRunStatus::Runaway || s == BrainRunStatus::TooDeep);
    if (!ok) check(s == BrainRunStatus::Returned);
  }
  return 0;
}
