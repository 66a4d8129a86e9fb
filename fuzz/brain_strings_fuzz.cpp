// Brains made of string and array instruction calls with arguments chosen by the fuzzer:
// handles kept in variables, small and huge numbers, string literals, and engine addresses of
// texts that run into the end of their arena without a NUL. Each brain is compiled and run on
// every back end against one engine; under the sanitizers no call may read or write outside
// its buffer or its arena, whatever its arguments.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/backends/brain_runtime.h"
#include "brain/library/handler_table.h"
#include "brain/library/library_state.h"
#include "brain/compiler/string_pool.h"
#include "world/element_handle.h"

namespace {

using namespace quarn;

void check(bool ok, const std::string& what = {}) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

struct IgnoredErrors : RuntimeErrors {
  void raise(std::string_view) override {}
};

struct Call {
  const char* name;
  int parameters;
};

constexpr Call kCalls[] = {
    {"str_create", 1},    {"str_kill", 1},   {"a_kill", 1},
    {"str_copy", 4},      {"str_add", 2},    {"str_comp", 3},
    {"str_len", 1},       {"str_chr", 2},    {"str_num", 3},
    {"str_val", 1},       {"str_input", 1},  {"str_input_set", 1},
    {"a_create", 1},      {"a_size", 1},     {"a", 2},
    {"a_set", 3},         {"a2", 4},         {"a2_set", 5},
    {"a_byte", 2},        {"a_byte_set", 3}, {"a_word", 2},
    {"a_word_set", 3},    {"a_dword", 2},    {"a_dword_set", 3},
    {"a_interpolate", 5}, {"a_copy", 5},
};

constexpr const char* kLiterals[] = {
    "\"\"",
    "\"abc\"",
    "\"0x1f\"",
    "\"-12abc\"",
    "\"a\\nb\"",
    "\"0777777777777\"",
    "\"a text long enough to be cut by every small buffer it is copied or added into\"",
};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int32_t word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return static_cast<int32_t>(v);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

struct Fixture {
  Fixture() {
    AutomationSettings automation;
    automation.headless = true;
    automation.fast = true;
    engine = std::make_unique<Engine>(LaunchParameters{}, automation);
    engine->log.setEcho(false);
    // A stopped run shows no more boxes, so the log does not grow from input to input; the
    // handlers take the same paths either way.
    engine->run.exitRequest = kRunStopped;
    engine->library->buffers.byteLimit = 1u << 20;
    // Texts without a NUL up to the end of two arenas: a read must stop at the arena's end.
    for (Arena a : {Arena::Pool, Arena::SharedStrings}) {
      uint32_t end = engine->memory.address(a) + arenaCapacity(a);
      std::memset(engine->memory.host(end - 16, 16, a), 'x', 16);
      edgeAddresses.push_back(static_cast<int32_t>(end - 16));
      edgeAddresses.push_back(static_cast<int32_t>(end - 1));
      edgeAddresses.push_back(static_cast<int32_t>(end));
    }
    for (BrainBackendKind kind : availableBrainBackends()) {
      brains.push_back(std::make_unique<BrainState>(makeBrainBackend(kind)));
    }
    context.engine = engine.get();
    context.memory = &engine->memory;
    context.handlers = &handlerTable();
    context.errors = &errors;
    context.backEdgeBudget = 1000;
  }

  std::unique_ptr<Engine> engine;
  std::vector<int32_t> edgeAddresses;
  std::vector<std::unique_ptr<BrainState>> brains;
  IgnoredErrors errors;
  BrainRunContext context;
};

std::string argument(Reader& in, const Fixture& f) {
  uint8_t kind = in.byte();
  switch (kind % 6) {
    case 0:
    case 1:
      return std::string(1, static_cast<char>('a' + in.byte() % 8));  // a variable
    case 2:
      return std::to_string(static_cast<int>(in.byte() % 24) - 3);
    case 3: {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08x", static_cast<uint32_t>(in.word()));
      return hex;
    }
    case 4:
      return kLiterals[in.byte() % std::size(kLiterals)];
    default:
      return std::to_string(f.edgeAddresses[in.byte() % f.edgeAddresses.size()]);
  }
}

// "c = str_copy(a, "abc", 2, -1)" and so on, one call a line.
std::string brainOf(Reader& in, const Fixture& f) {
  std::string source = "var a\r\nvar b\r\nvar c\r\nvar d\r\nvar e\r\nvar f\r\nvar g\r\nvar h\r\n";
  for (int line = 0; line < 64 && !in.empty(); ++line) {
    const Call& call = kCalls[in.byte() % std::size(kCalls)];
    std::string text = std::string(1, static_cast<char>('a' + in.byte() % 8)) + " = " + call.name + "(";
    for (int i = 0; i < call.parameters; ++i) text += (i ? ", " : "") + argument(in, f);
    source += text + ")\r\n";
  }
  return source;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* f = new Fixture();
  Reader in(data, size);
  std::string source = brainOf(in, *f);

  for (std::unique_ptr<BrainState>& brains : f->brains) {
    BufferTable& table = f->engine->library->buffers;
    freeAllBuffers(table);
    ElementRecord& record = elementTable(f->engine->memory)[0];
    std::memset(&record, 0, sizeof record);

    brains->code.reset();
    check(brains->code.makeWritable());
    StringPool pool = wholePool(f->engine->memory);
    pool.end -= 64;  // the planted texts stay
    BrainCompiler compiler(f->engine->memory, pool);
    BrainCompileOptions options;
    options.baseDirectory = "/games/demo/";
    bool ok = compiler.compileSource(source, brains->backend->beginBrain(brains->code), options);
    check(ok, source + compiler.error());
    record.brain_entry = brains->backend->closeBrain(ok);
    check(brains->backend->sealCode(brains->code));
    check(runElementBrain(*brains, f->context, 0) == BrainRunStatus::Returned, source);
    check(table.used <= kBufferHandles && table.bytesInUse <= table.byteLimit, source);
    // The byte count follows the buffers: freeing each one by one brings it back to 0.
    for (int32_t h = 0; h < table.used; ++h) killBuffer(table, h);
    check(table.bytesInUse == 0, source);
  }
  return 0;
}
