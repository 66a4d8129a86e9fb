// A loop-heavy brain at run time, side by side in one process: 200 elements, each running a
// brain that moves a point 40 steps per tick in a goto loop (arithmetic on its variables,
// comparisons joined by `and`, if / else, `abs` and `limit`), for 600 ticks, on every back end
// this build has, as the same logic in C++ (variables in the record, as brains keep them) and,
// when the build found LuaJIT, in Lua with the JIT on and off (variables in a Lua table).
//
// The cost of running a brain at all (the tick's loop, the entry into a brain) is measured
// with an empty brain of each kind and taken off, so that the ratios compare the brains' own
// code. Every variant must leave the same variables behind, or the program fails. Each round
// runs every variant once; the figures are the medians of the rounds.
//
// Usage: brain_loop_bench [ticks [rounds]]   (defaults 600 and 7)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brain/backends/brain_runtime.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/compiler/string_pool.h"
#include "brain/library/handler_table.h"
#include "world/element_handle.h"

#if defined(QUARN_HAVE_LUAJIT)
#include <lua.hpp>
#endif

namespace {

using namespace quarn;
using Clock = std::chrono::steady_clock;

constexpr int kElements = 200;

const char* kBrain =
    "; A point that bounces inside a box, 40 steps per tick: it counts the steps it spends\r\n"
    "; near the middle and keeps a limited running sum of its position.\r\n"
    "var i\r\n"
    "var x\r\n"
    "var y\r\n"
    "var vx\r\n"
    "var vy\r\n"
    "var hits\r\n"
    "var total\r\n"
    "i = 0\r\n"
    "step:\r\n"
    "x = x + vx\r\n"
    "y = y + vy\r\n"
    "if x > 2000 and vx > 0\r\n"
    "  vx = 0 - vx\r\n"
    "else\r\n"
    "  if x < -2000 and vx < 0\r\n"
    "    vx = abs(vx)\r\n"
    "  endif\r\n"
    "endif\r\n"
    "if y > 2000\r\n"
    "  vy = 0 - abs(vy)\r\n"
    "endif\r\n"
    "if y < -2000\r\n"
    "  vy = abs(vy)\r\n"
    "endif\r\n"
    "total = limit(total + x - y, -50000, 50000)\r\n"
    "if x > -500 and x < 500 and y > -500 and y < 500\r\n"
    "  hits = hits + [x * 3 - y] / 7\r\n"
    "endif\r\n"
    "i = i + 1\r\n"
    "if i < 40\r\n"
    "  goto step\r\n"
    "endif\r\n";

const char* kEmptyBrain = "; nothing\r\n";

// Record words of the brain's variables, in declaration order from word 255 down.
enum Word : int { kI = 255, kX = 254, kY = 253, kVx = 252, kVy = 251, kHits = 250, kTotal = 249 };
constexpr int kWords[] = {kI, kX, kY, kVx, kVy, kHits, kTotal};

struct BenchWorld {
  std::unique_ptr<EngineMemory> memory = std::make_unique<EngineMemory>();
};

// Every round starts from these records: points spread over the box with small velocities.
void startWorld(BenchWorld& w) {
  ElementRecord* records = elementTable(*w.memory);
  uint32_t s = 7;
  for (int i = 0; i < kElements; ++i) {
    const uint32_t entry = records[i].brain_entry;
    std::memset(static_cast<void*>(&records[i]), 0, sizeof(ElementRecord));
    records[i].brain_entry = entry;
    s = s * 747796405u + 2891336453u;
    setRecordWord(records[i], kX, static_cast<int32_t>(s % 4000) - 2000);
    setRecordWord(records[i], kY, static_cast<int32_t>((s >> 12) % 4000) - 2000);
    setRecordWord(records[i], kVx, static_cast<int32_t>((s >> 4) % 61) - 30);
    setRecordWord(records[i], kVy, static_cast<int32_t>((s >> 20) % 61) - 30);
  }
}

// The brain in C++, line for line; variables live in the record as the brain's do. No sum
// here leaves the 32-bit range (the positions stay near the box, `total` is limited).
[[gnu::noinline]] void brainInCpp(ElementRecord& record) {
  auto* w = reinterpret_cast<int32_t*>(&record);
  w[kI] = 0;
  do {
    w[kX] = w[kX] + w[kVx];
    w[kY] = w[kY] + w[kVy];
    if (w[kX] > 2000 && w[kVx] > 0) {
      w[kVx] = 0 - w[kVx];
    } else if (w[kX] < -2000 && w[kVx] < 0) {
      w[kVx] = std::abs(w[kVx]);
    }
    if (w[kY] > 2000) w[kVy] = 0 - std::abs(w[kVy]);
    if (w[kY] < -2000) w[kVy] = std::abs(w[kVy]);
    const int32_t t = w[kTotal] + w[kX] - w[kY];
    w[kTotal] = t < -50000 ? -50000 : (t >= 50000 ? 50000 : t);
    if (w[kX] > -500 && w[kX] < 500 && w[kY] > -500 && w[kY] < 500)
      w[kHits] = w[kHits] + (w[kX] * 3 - w[kY]) / 7;
    w[kI] = w[kI] + 1;
  } while (w[kI] < 40);
}

[[gnu::noinline]] void emptyInCpp(ElementRecord& record) { asm volatile("" : : "r"(&record) : "memory"); }

#if defined(QUARN_HAVE_LUAJIT)
// The brain in Lua, line for line, with its variables in a table per element. The chunk
// answers the brain, an empty brain, and a function that copies the variables to the records
// (outside the timing, for the comparison). Arguments: the records and the first element's
// starting values are read from the records.
const char* kLuaBrain = R"lua(
local ffi = require("ffi")
local recordsBase, elements = ...
local words = ffi.cast("int32_t*", recordsBase)
local floor, ceil, abs = math.floor, math.ceil, math.abs
local vars = {}

local function div(a, b)
  local q = a / b
  if q >= 0 then return floor(q) end
  return ceil(q)
end

local function limit(v, lo, hi)
  if v < lo then return lo end
  if v >= hi then return hi end
  return v
end

local function load()
  for i = 0, elements - 1 do
    local w = words + i * 256
    vars[i] = { i = w[255], x = w[254], y = w[253], vx = w[252], vy = w[251], hits = w[250], total = w[249] }
  end
end

local function store()
  for i = 0, elements - 1 do
    local w, v = words + i * 256, vars[i]
    w[255], w[254], w[253], w[252], w[251], w[250], w[249] = v.i, v.x, v.y, v.vx, v.vy, v.hits, v.total
  end
end

local function brain(e)
  local v = vars[e]
  v.i = 0
  repeat
    v.x = v.x + v.vx
    v.y = v.y + v.vy
    if v.x > 2000 and v.vx > 0 then
      v.vx = 0 - v.vx
    elseif v.x < -2000 and v.vx < 0 then
      v.vx = abs(v.vx)
    end
    if v.y > 2000 then v.vy = 0 - abs(v.vy) end
    if v.y < -2000 then v.vy = abs(v.vy) end
    v.total = limit(v.total + v.x - v.y, -50000, 50000)
    if v.x > -500 and v.x < 500 and v.y > -500 and v.y < 500 then
      v.hits = v.hits + div(v.x * 3 - v.y, 7)
    end
    v.i = v.i + 1
  until not (v.i < 40)
end

local function empty(e) end

return brain, empty, load, store
)lua";

class LuaBrains {
 public:
  LuaBrains(BenchWorld& world, bool jit) : state_(luaL_newstate()) {
    luaL_openlibs(state_);
    if (!jit) luaJIT_setmode(state_, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    if (luaL_loadstring(state_, kLuaBrain) != 0) fail();
    lua_pushlightuserdata(state_, elementTable(*world.memory));
    lua_pushinteger(state_, kElements);
    if (lua_pcall(state_, 2, 4, 0) != 0) fail();
    store_ = luaL_ref(state_, LUA_REGISTRYINDEX);
    load_ = luaL_ref(state_, LUA_REGISTRYINDEX);
    empty_ = luaL_ref(state_, LUA_REGISTRYINDEX);
    brain_ = luaL_ref(state_, LUA_REGISTRYINDEX);
  }
  ~LuaBrains() { lua_close(state_); }
  LuaBrains(const LuaBrains&) = delete;
  LuaBrains& operator=(const LuaBrains&) = delete;

  void run(bool empty, int index) {
    lua_rawgeti(state_, LUA_REGISTRYINDEX, empty ? empty_ : brain_);
    lua_pushinteger(state_, index);
    if (lua_pcall(state_, 1, 0, 0) != 0) fail();
  }
  void call(int function) {
    lua_rawgeti(state_, LUA_REGISTRYINDEX, function);
    if (lua_pcall(state_, 0, 0, 0) != 0) fail();
  }
  void load() { call(load_); }
  void store() { call(store_); }

 private:
  [[noreturn]] void fail() {
    std::fprintf(stderr, "LuaJIT: %s\n", lua_tostring(state_, -1));
    std::exit(1);
  }

  lua_State* state_;
  int brain_ = LUA_NOREF;
  int empty_ = LUA_NOREF;
  int load_ = LUA_NOREF;
  int store_ = LUA_NOREF;
};
#endif

struct FatalErrors : RuntimeErrors {
  void raise(std::string_view text) override {
    std::fprintf(stderr, "run-time error: %.*s\n", static_cast<int>(text.size()), text.data());
    std::exit(1);
  }
};

// One way of running the brain: a world of its own, what runs element i's brain (or the
// empty brain) once, and what happens around a round (Lua copies its variables in and out).
struct Variant {
  std::string name;
  std::unique_ptr<BenchWorld> world = std::make_unique<BenchWorld>();
  std::function<void(bool empty, int index)> runBrain;
  std::function<void()> beforeRound = [] {};
  std::function<void()> afterRound = [] {};
  std::vector<double> brainTimes;
  std::vector<double> emptyTimes;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::vector<int32_t> traces(const BenchWorld& w) {
  std::vector<int32_t> t;
  const ElementRecord* records = elementTable(*w.memory);
  for (int i = 0; i < kElements; ++i) {
    for (int k : kWords) t.push_back(recordWord(records[i], k));
  }
  return t;
}

// Compiles `source` into `state`'s code area; the entry, or 0 when it does not compile.
uint32_t compileBrain(BrainState& state, BenchWorld& world, const char* source) {
  StringPool pool = wholePool(*world.memory);
  BrainCompiler compiler(*world.memory, pool);
  BrainCompileOptions options;
  const bool ok = compiler.compileSource(source, state.backend->beginBrain(state.code), options);
  const uint32_t entry = state.backend->closeBrain(ok);
  if (!ok) std::fprintf(stderr, "the brain does not compile: %s\n", compiler.error().c_str());
  return ok ? entry : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  FatalErrors errors;

  std::vector<std::unique_ptr<Variant>> variants;
  std::vector<std::unique_ptr<BrainState>> states;
  std::vector<std::unique_ptr<BrainRunContext>> contexts;
  for (BrainBackendKind kind : availableBrainBackends()) {
    auto v = std::make_unique<Variant>();
    v->name = std::string(brainBackendName(kind));
    auto state = std::make_unique<BrainState>(makeBrainBackend(kind));
    state->code.makeWritable();
    state->code.reset();
    const uint32_t brain = compileBrain(*state, *v->world, kBrain);
    const uint32_t empty = compileBrain(*state, *v->world, kEmptyBrain);
    if (brain == 0 || empty == 0 || !state->backend->sealCode(state->code)) return 1;
    auto context = std::make_unique<BrainRunContext>();
    context->memory = v->world->memory.get();
    context->handlers = &handlerTable();
    context->errors = &errors;
    BrainState& s = *state;
    BrainRunContext& c = *context;
    ElementRecord* records = elementTable(*v->world->memory);
    v->runBrain = [&s, &c, records, brain, empty](bool isEmpty, int i) {
      records[i].brain_entry = isEmpty ? empty : brain;
      runElementBrain(s, c, i);
    };
    states.push_back(std::move(state));
    contexts.push_back(std::move(context));
    variants.push_back(std::move(v));
  }
  {
    auto v = std::make_unique<Variant>();
    v->name = "C++";
    ElementRecord* records = elementTable(*v->world->memory);
    v->runBrain = [records](bool isEmpty, int i) {
      ElementRecord& r = records[i];
      isEmpty ? emptyInCpp(r) : brainInCpp(r);
      r.timer = static_cast<int32_t>(static_cast<uint32_t>(r.timer) + 1u);
    };
    variants.push_back(std::move(v));
  }
#if defined(QUARN_HAVE_LUAJIT)
  std::vector<std::unique_ptr<LuaBrains>> luas;
  for (bool jit : {true, false}) {
    auto v = std::make_unique<Variant>();
    v->name = jit ? "LuaJIT" : "Lua-joff";
    luas.push_back(std::make_unique<LuaBrains>(*v->world, jit));
    LuaBrains& lua = *luas.back();
    ElementRecord* records = elementTable(*v->world->memory);
    v->runBrain = [&lua, records](bool isEmpty, int i) {
      lua.run(isEmpty, i);
      records[i].timer = static_cast<int32_t>(static_cast<uint32_t>(records[i].timer) + 1u);
    };
    v->beforeRound = [&lua] { lua.load(); };
    v->afterRound = [&lua] { lua.store(); };
    variants.push_back(std::move(v));
  }
#endif

  for (int round = 0; round < rounds; ++round) {
    for (auto& v : variants) {
      for (bool isEmpty : {true, false}) {
        startWorld(*v->world);
        v->beforeRound();
        const auto start = Clock::now();
        for (int t = 0; t < ticks; ++t) {
          for (int i = 0; i < kElements; ++i) v->runBrain(isEmpty, i);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        v->afterRound();
        (isEmpty ? v->emptyTimes : v->brainTimes).push_back(seconds);
      }
    }
    const std::vector<int32_t> reference = traces(*variants.front()->world);
    for (auto& v : variants) {
      if (traces(*v->world) != reference) {
        std::fprintf(stderr, "%s left other variables than %s: the variants do not compute the same\n",
                     v->name.c_str(), variants.front()->name.c_str());
        return 1;
      }
    }
  }

  std::printf("%d elements x %d ticks of the loop-heavy brain (40 steps a tick), medians of %d rounds:\n",
              kElements, ticks, rounds);
  auto net = [](const Variant& v) { return std::max(1e-9, median(v.brainTimes) - median(v.emptyTimes)); };
  for (auto& v : variants) {
    std::printf("  %-8s %8.1f ms, empty brains %6.1f ms, net %8.1f ns per brain run\n", v->name.c_str(),
                median(v->brainTimes) * 1e3, median(v->emptyTimes) * 1e3,
                net(*v) * 1e9 / (double(ticks) * kElements));
  }
  auto find = [&](const std::string& name) -> const Variant* {
    for (auto& v : variants)
      if (v->name == name) return v.get();
    return nullptr;
  };
  const Variant* x64 = find("x64");
  const Variant* interp = find("interp");
  const Variant* cpp = find("C++");
  const Variant* luajit = find("LuaJIT");
  const Variant* joff = find("Lua-joff");
  std::printf("net ratios (the cost of running an empty brain taken off):\n");
  if (x64 != nullptr) std::printf("  x64 / C++:          %.2f (target at most 1.5)\n", net(*x64) / net(*cpp));
  if (x64 != nullptr && luajit != nullptr)
    std::printf("  x64 / LuaJIT:       %.2f (target at most 0.5)\n", net(*x64) / net(*luajit));
  if (interp != nullptr && joff != nullptr)
    std::printf("  interp / Lua-joff:  %.2f (target at most 1.0)\n", net(*interp) / net(*joff));
  if (interp != nullptr) std::printf("  interp / C++:       %.2f\n", net(*interp) / net(*cpp));
  if (luajit != nullptr) std::printf("  LuaJIT / C++:       %.2f\n", net(*luajit) / net(*cpp));
  return 0;
}
