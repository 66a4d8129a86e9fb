// Brains at run time, side by side in one process: 256 elements, each running a typical brain
// of 40 lines, for 10,000 ticks, on every back end this build has, as the same logic written
// in C++, and (when the build found LuaJIT) as the same logic in LuaJIT (with its JIT on and off). Ratios
// matter, not times; every round starts from the same element records, and all variants must leave the same
// records behind, or the comparison is void and the program fails.
//
// The brain calls velocity_update, position_x, position_z, friction, attract, gravity and
// random, besides abs and limit. The benchmark binds stand-ins of its own for those seven:
// small functions doing the fixed-point work on the element records that the real
// instructions do (add the velocity to the position, scale the velocity down by f / 512, pull
// toward another element, add a force, draw a number). That keeps the benchmark independent
// of the motion library as it grows, and every variant calls exactly these functions, in the
// same order with the same arguments, through a function pointer or a direct call that the
// compiler may not inline.
//
// Usage: brain_run_bench [ticks [rounds]]   (defaults 10000 and 3)

#include <algorithm>
#include <array>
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
#include "brain/library/arithmetic_handlers.h"
#include "brain/library/handler_table.h"
#include "world/element_handle.h"

#if defined(QUARN_HAVE_LUAJIT)
#include <lua.hpp>
#endif

namespace {

using namespace quarn;
using Clock = std::chrono::steady_clock;

constexpr int kElements = kElementCount;

const char* kBrain =
    "; A wandering element: now and then it picks a new target, steers toward it, brakes\r\n"
    "; near it and keeps a few counters. The kind of brain projects are made of.\r\n"
    "var tx\r\n"
    "var tz\r\n"
    "var dx\r\n"
    "var dz\r\n"
    "var dist\r\n"
    "var mode\r\n"
    "var clock\r\n"
    "var score\r\n"
    "var boost\r\n"
    "var ax\r\n"
    "var az\r\n"
    "velocity_update(element)\r\n"
    "clock = clock + 1\r\n"
    "if clock > 45\r\n"
    "  clock = 0\r\n"
    "  tx = random(-40000, 40000)\r\n"
    "  tz = random(-40000, 40000)\r\n"
    "  mode = [mode + 1] and 3\r\n"
    "endif\r\n"
    "dx = tx - position_x(element)\r\n"
    "dz = tz - position_z(element)\r\n"
    "dist = abs(dx) + abs(dz)\r\n"
    "if dist < 3000\r\n"
    "  friction(element, 96)\r\n"
    "  score = score + 1\r\n"
    "else\r\n"
    "  if mode = 2\r\n"
    "    attract(element, element#1, 6)\r\n"
    "  else\r\n"
    "    boost = limit(dist / 16, 0, 400)\r\n"
    "    ax = [dx * boost] / 65536\r\n"
    "    az = [dz * boost] / 65536\r\n"
    "    gravity(element, ax, 0, az)\r\n"
    "  endif\r\n"
    "  friction(element, 8)\r\n"
    "endif\r\n"
    "if score > 1000 or mode = 3 and clock = 1\r\n"
    "  score = score / 2 - 3\r\n"
    "endif\r\n";

// Record words of the brain's variables, in declaration order from word 255 down.
enum Word : int {
  kTx = 255,
  kTz = 254,
  kDx = 253,
  kDz = 252,
  kDist = 251,
  kMode = 250,
  kClock = 249,
  kScore = 248,
  kBoost = 247,
  kAx = 246,
  kAz = 245,
};

// The world the stand-in handlers work on. It travels as the engine pointer every handler
// receives; nothing reads it as an Engine.
struct BenchWorld {
  std::unique_ptr<EngineMemory> memory = std::make_unique<EngineMemory>();
  uint32_t seed = 1;
};

BenchWorld& worldOf(Engine* e) { return *reinterpret_cast<BenchWorld*>(e); }
ElementRecord* recordOf(Engine* e, int32_t handle) { return elementRecord(*worldOf(e).memory, handle); }

int32_t wrapped(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

[[gnu::noinline]] int32_t velocityUpdate(Engine* e, int32_t h, int32_t, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = recordOf(e, h)) {
    r->position.x = wrapped(int64_t{r->position.x} + r->velocity.x);
    r->position.y = wrapped(int64_t{r->position.y} + r->velocity.y);
    r->position.z = wrapped(int64_t{r->position.z} + r->velocity.z);
  }
  return 0;
}

[[gnu::noinline]] int32_t positionX(Engine* e, int32_t h, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = recordOf(e, h);
  return r != nullptr ? r->position.x : 0;
}

[[gnu::noinline]] int32_t positionZ(Engine* e, int32_t h, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = recordOf(e, h);
  return r != nullptr ? r->position.z : 0;
}

// velocity -= velocity x f / 512
[[gnu::noinline]] int32_t friction(Engine* e, int32_t h, int32_t f, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = recordOf(e, h)) {
    for (int32_t* v : {&r->velocity.x, &r->velocity.y, &r->velocity.z}) {
      *v = wrapped(*v - int64_t{*v} * f / 512);
    }
  }
  return 0;
}

// velocity += (target position - position) x k / 4096
[[gnu::noinline]] int32_t attract(Engine* e, int32_t h, int32_t target, int32_t k, int32_t, int32_t) {
  ElementRecord* r = recordOf(e, h);
  ElementRecord* t = recordOf(e, target);
  if (r == nullptr || t == nullptr) return 0;
  r->velocity.x = wrapped(r->velocity.x + (int64_t{t->position.x} - r->position.x) * k / 4096);
  r->velocity.y = wrapped(r->velocity.y + (int64_t{t->position.y} - r->position.y) * k / 4096);
  r->velocity.z = wrapped(r->velocity.z + (int64_t{t->position.z} - r->position.z) * k / 4096);
  return 0;
}

[[gnu::noinline]] int32_t gravity(Engine* e, int32_t h, int32_t gx, int32_t gy, int32_t gz, int32_t) {
  if (ElementRecord* r = recordOf(e, h)) {
    r->velocity.x = wrapped(int64_t{r->velocity.x} + gx);
    r->velocity.y = wrapped(int64_t{r->velocity.y} + gy);
    r->velocity.z = wrapped(int64_t{r->velocity.z} + gz);
  }
  return 0;
}

// lo + a number drawn from a linear congruential generator, folded into [lo, hi].
[[gnu::noinline]] int32_t random(Engine* e, int32_t lo, int32_t hi, int32_t, int32_t, int32_t) {
  BenchWorld& w = worldOf(e);
  w.seed = w.seed * 1103515245u + 12345u;
  if (lo >= hi) return lo;
  return wrapped(lo + static_cast<int64_t>((w.seed >> 1) % (static_cast<uint64_t>(int64_t{hi} - lo) + 1)));
}

HandlerTable benchHandlers() {
  HandlerTable t{};
  auto bind = [&t](const char* name, Handler h) { t.byId[instructionHandler(findInstruction(name))] = h; };
  bind("velocity_update", &velocityUpdate);
  bind("position_x", &positionX);
  bind("position_z", &positionZ);
  bind("friction", &friction);
  bind("attract", &attract);
  bind("gravity", &gravity);
  bind("random", &random);
  bind("abs", &handlers::absoluteValue);
  bind("limit", &handlers::limit);
  return t;
}

// Every round starts from these records: elements spread over the ground, standing still.
void startWorld(BenchWorld& w) {
  w.seed = 1;
  ElementRecord* records = elementTable(*w.memory);
  uint32_t s = 99;
  for (int i = 0; i < kElements; ++i) {
    const uint32_t entry = records[i].brain_entry;
    std::memset(static_cast<void*>(&records[i]), 0, sizeof(ElementRecord));
    records[i].brain_entry = entry;
    s = s * 747796405u + 2891336453u;
    records[i].position = {static_cast<int32_t>(s % 80000) - 40000, 0,
                           static_cast<int32_t>((s >> 8) % 80000) - 40000};
    setRecordWord(records[i], kClock, i % 46);
  }
}

// The brain in C++, line for line; variables live in the record as the brain's do.
void brainInCpp(Engine* engine, int32_t self, ElementRecord& record) {
  auto* w = reinterpret_cast<int32_t*>(&record);
  velocityUpdate(engine, self, 0, 0, 0, 0);
  w[kClock] = wrapped(int64_t{w[kClock]} + 1);
  if (w[kClock] > 45) {
    w[kClock] = 0;
    w[kTx] = random(engine, -40000, 40000, 0, 0, 0);
    w[kTz] = random(engine, -40000, 40000, 0, 0, 0);
    w[kMode] = (w[kMode] + 1) & 3;
  }
  w[kDx] = wrapped(int64_t{w[kTx]} - positionX(engine, self, 0, 0, 0, 0));
  w[kDz] = wrapped(int64_t{w[kTz]} - positionZ(engine, self, 0, 0, 0, 0));
  const int32_t absDx = handlers::absoluteValue(engine, w[kDx], 0, 0, 0, 0);
  w[kDist] = wrapped(int64_t{absDx} + handlers::absoluteValue(engine, w[kDz], 0, 0, 0, 0));
  if (w[kDist] < 3000) {
    friction(engine, self, 96, 0, 0, 0);
    w[kScore] = wrapped(int64_t{w[kScore]} + 1);
  } else {
    if (w[kMode] == 2) {
      attract(engine, self, self + kRecordBytes, 6, 0, 0);
    } else {
      w[kBoost] = handlers::limit(engine, w[kDist] / 16, 0, 400, 0, 0);
      w[kAx] = wrapped(int64_t{w[kDx]} * w[kBoost]) / 65536;
      w[kAz] = wrapped(int64_t{w[kDz]} * w[kBoost]) / 65536;
      gravity(engine, self, w[kAx], 0, w[kAz], 0);
    }
    friction(engine, self, 8, 0, 0, 0);
  }
  if (((w[kScore] > 1000) | (w[kMode] == 3)) & (w[kClock] == 1))
    w[kScore] = wrapped(int64_t{w[kScore] / 2} - 3);
}

#if defined(QUARN_HAVE_LUAJIT)
// The brain in Lua, line for line, with the handlers called through the FFI. Arguments of the
// chunk: the world (as the engine pointer), the element records, the first element's handle
// and the handlers.
const char* kLuaBrain = R"lua(
local ffi = require("ffi")
local bit = require("bit")
local world, recordsBase, firstHandle, h = ...
local H = "int32_t (*)(void*, int32_t, int32_t, int32_t, int32_t, int32_t)"
local engine = ffi.cast("void*", world)
local words = ffi.cast("int32_t*", recordsBase)
local velocity_update = ffi.cast(H, h.velocity_update)
local position_x = ffi.cast(H, h.position_x)
local position_z = ffi.cast(H, h.position_z)
local friction = ffi.cast(H, h.friction)
local attract = ffi.cast(H, h.attract)
local gravity = ffi.cast(H, h.gravity)
local random = ffi.cast(H, h.random)
local abs = ffi.cast(H, h.abs)
local limit = ffi.cast(H, h.limit)
local floor, ceil, band = math.floor, math.ceil, bit.band

local function div(a, b)
  local q = a / b
  if q >= 0 then return floor(q) end
  return ceil(q)
end

return function(i)
  local w = words + i * 256
  local self = firstHandle + i * 1024
  velocity_update(engine, self, 0, 0, 0, 0)
  w[249] = w[249] + 1
  if w[249] > 45 then
    w[249] = 0
    w[255] = random(engine, -40000, 40000, 0, 0, 0)
    w[254] = random(engine, -40000, 40000, 0, 0, 0)
    w[250] = band(w[250] + 1, 3)
  end
  w[253] = w[255] - position_x(engine, self, 0, 0, 0, 0)
  w[252] = w[254] - position_z(engine, self, 0, 0, 0, 0)
  w[251] = abs(engine, w[253], 0, 0, 0, 0) + abs(engine, w[252], 0, 0, 0, 0)
  if w[251] < 3000 then
    friction(engine, self, 96, 0, 0, 0)
    w[248] = w[248] + 1
  else
    if w[250] == 2 then
      attract(engine, self, self + 1024, 6, 0, 0)
    else
      w[247] = limit(engine, div(w[251], 16), 0, 400, 0, 0)
      w[246] = div(w[253] * w[247], 65536)
      w[245] = div(w[252] * w[247], 65536)
      gravity(engine, self, w[246], 0, w[245], 0)
    end
    friction(engine, self, 8, 0, 0, 0)
  end
  if (w[248] > 1000 or w[250] == 3) and w[249] == 1 then
    w[248] = div(w[248], 2) - 3
  end
end
)lua";

class LuaBrain {
 public:
  LuaBrain(BenchWorld& world, bool jit) : state_(luaL_newstate()) {
    luaL_openlibs(state_);
    if (!jit) luaJIT_setmode(state_, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    if (luaL_loadstring(state_, kLuaBrain) != 0) fail();
    lua_pushlightuserdata(state_, &world);
    lua_pushlightuserdata(state_, elementTable(*world.memory));
    lua_pushinteger(state_, elementHandle(*world.memory, 0));
    lua_newtable(state_);
    const std::pair<const char*, Handler> handlers[] = {
        {"velocity_update", &velocityUpdate},
        {"position_x", &positionX},
        {"position_z", &positionZ},
        {"friction", &friction},
        {"attract", &attract},
        {"gravity", &gravity},
        {"random", &random},
        {"abs", &handlers::absoluteValue},
        {"limit", &handlers::limit},
    };
    for (const auto& [name, handler] : handlers) {
      lua_pushlightuserdata(state_, reinterpret_cast<void*>(handler));
      lua_setfield(state_, -2, name);
    }
    if (lua_pcall(state_, 4, 1, 0) != 0) fail();
    brain_ = luaL_ref(state_, LUA_REGISTRYINDEX);
  }
  ~LuaBrain() { lua_close(state_); }
  LuaBrain(const LuaBrain&) = delete;
  LuaBrain& operator=(const LuaBrain&) = delete;

  void run(int index) {
    lua_rawgeti(state_, LUA_REGISTRYINDEX, brain_);
    lua_pushinteger(state_, index);
    if (lua_pcall(state_, 1, 0, 0) != 0) fail();
  }

 private:
  [[noreturn]] void fail() {
    std::fprintf(stderr, "LuaJIT: %s\n", lua_tostring(state_, -1));
    std::exit(1);
  }

  lua_State* state_;
  int brain_ = LUA_NOREF;
};
#endif

// The brain raises none; one would mean the variants no longer do the same work.
struct FatalErrors : RuntimeErrors {
  void raise(std::string_view text) override {
    std::fprintf(stderr, "run-time error: %.*s\n", static_cast<int>(text.size()), text.data());
    std::exit(1);
  }
};

// One way of running the brain: a world of its own and what runs element i's brain once.
struct Variant {
  std::string name;
  std::unique_ptr<BenchWorld> world = std::make_unique<BenchWorld>();
  std::function<void(int)> runBrain;
  double best = 1e30;
  uint32_t brainBytes = 0;     // code of the benchmark's brain
  uint32_t callLineBytes = 0;  // code of one `global_set(1, sum(x, 1))` line (of a thousand)
};

// The code a back end makes for a thousand call lines, per line, with the real handlers (a
// call without a handler makes other code).
uint32_t callLineBytes(BrainBackendKind kind, BenchWorld& world) {
  constexpr int kLines = 1000;
  std::string source = "var x\r\n";
  for (int i = 0; i < kLines; ++i) source += "global_set(1, sum(x, 1))\r\n";
  BrainState state(makeBrainBackend(kind));
  StringPool pool = wholePool(*world.memory);
  BrainCompiler compiler(*world.memory, pool);
  BrainCompileOptions options;
  state.code.makeWritable();
  state.code.reset();
  state.backend->compileFor(&handlerTable());
  const bool ok = compiler.compileSource(source, state.backend->beginBrain(state.code), options);
  state.backend->closeBrain(ok);
  return ok ? state.code.position() / kLines : 0;
}

std::vector<int32_t> traces(const BenchWorld& w) {
  std::vector<int32_t> t;
  const ElementRecord* records = elementTable(*w.memory);
  for (int i = 0; i < kElements; ++i) {
    for (int k = 0; k < kRecordWords; ++k) {
      if (k != static_cast<int>(offsetof(ElementRecord, brain_entry) / 4))
        t.push_back(recordWord(records[i], k));
    }
  }
  t.push_back(static_cast<int32_t>(w.seed));
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const HandlerTable table = benchHandlers();
  FatalErrors errors;

  std::vector<std::unique_ptr<Variant>> variants;
  std::vector<std::unique_ptr<BrainState>> states;
  std::vector<std::unique_ptr<BrainRunContext>> contexts;
  for (BrainBackendKind kind : availableBrainBackends()) {
    auto v = std::make_unique<Variant>();
    v->name = std::string(brainBackendName(kind));
    auto state = std::make_unique<BrainState>(makeBrainBackend(kind));
    StringPool pool = wholePool(*v->world->memory);
    BrainCompiler compiler(*v->world->memory, pool);
    BrainCompileOptions options;
    state->code.makeWritable();
    state->code.reset();
    state->backend->compileFor(&table);
    const bool ok = compiler.compileSource(kBrain, state->backend->beginBrain(state->code), options);
    const uint32_t entry = state->backend->closeBrain(ok);
    if (!ok || !state->backend->sealCode(state->code)) {
      std::fprintf(stderr, "%s: the brain does not compile: %s\n", v->name.c_str(), compiler.error().c_str());
      return 1;
    }
    v->brainBytes = state->code.position();
    v->callLineBytes = callLineBytes(kind, *v->world);
    // Every element runs the same brain, as elements whose brain files are equal share code.
    for (int i = 0; i < kElements; ++i) elementTable(*v->world->memory)[i].brain_entry = entry;
    auto context = std::make_unique<BrainRunContext>();
    context->engine = reinterpret_cast<Engine*>(v->world.get());
    context->memory = v->world->memory.get();
    context->handlers = &table;
    context->errors = &errors;
    BrainState& s = *state;
    BrainRunContext& c = *context;
    v->runBrain = [&s, &c](int i) { runElementBrain(s, c, i); };
    states.push_back(std::move(state));
    contexts.push_back(std::move(context));
    variants.push_back(std::move(v));
  }
  {
    auto v = std::make_unique<Variant>();
    v->name = "C++";
    BenchWorld& w = *v->world;
    v->runBrain = [&w](int i) {
      ElementRecord& r = elementTable(*w.memory)[i];
      brainInCpp(reinterpret_cast<Engine*>(&w), elementHandle(*w.memory, i), r);
      r.timer = static_cast<int32_t>(static_cast<uint32_t>(r.timer) + 1u);
    };
    variants.push_back(std::move(v));
  }
#if defined(QUARN_HAVE_LUAJIT)
  std::vector<std::unique_ptr<LuaBrain>> luaBrains;
  for (bool jit : {true, false}) {
    auto lua = std::make_unique<Variant>();
    lua->name = jit ? "LuaJIT" : "Lua-joff";
    luaBrains.push_back(std::make_unique<LuaBrain>(*lua->world, jit));
    LuaBrain& luaBrain = *luaBrains.back();
    BenchWorld& w = *lua->world;
    lua->runBrain = [&w, &luaBrain](int i) {
      luaBrain.run(i);
      ElementRecord& r = elementTable(*w.memory)[i];
      r.timer = static_cast<int32_t>(static_cast<uint32_t>(r.timer) + 1u);
    };
    variants.push_back(std::move(lua));
  }
#endif

  // Rounds alternate the variants and keep the best time of each, so that other work on the
  // machine does not tilt the ratios.
  for (int round = 0; round < rounds; ++round) {
    for (auto& v : variants) {
      startWorld(*v->world);
      const auto start = Clock::now();
      for (int t = 0; t < ticks; ++t) {
        for (int i = 0; i < kElements; ++i) v->runBrain(i);
      }
      v->best = std::min(v->best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    const std::vector<int32_t> reference = traces(*variants.front()->world);
    for (auto& v : variants) {
      if (traces(*v->world) != reference) {
        std::fprintf(stderr, "%s left other records than %s: the variants do not compute the same\n",
                     v->name.c_str(), variants.front()->name.c_str());
        return 1;
      }
    }
  }

  auto find = [&](const std::string& name) -> const Variant* {
    for (auto& v : variants)
      if (v->name == name) return v.get();
    return nullptr;
  };
  const long lines = std::count(kBrain, kBrain + std::strlen(kBrain), '\n');
  std::printf("%d elements x %d ticks of a %ld-line brain, best of %d rounds:\n", kElements, ticks, lines,
              rounds);
  for (auto& v : variants) {
    std::printf("  %-7s %8.1f ms  %6.1f ns per brain run\n", v->name.c_str(), v->best * 1e3,
                v->best * 1e9 / (double(ticks) * kElements));
  }
  for (auto& v : variants) {
    if (v->brainBytes == 0) continue;
    std::printf("  %-7s code: %u bytes for the brain, %u bytes per line `global_set(1, sum(x, 1))`\n",
                v->name.c_str(), v->brainBytes, v->callLineBytes);
  }
  const Variant* x64 = find("x64");
  const Variant* interp = find("interp");
  const Variant* cpp = find("C++");
  const Variant* luajit = find("LuaJIT");
  if (x64 != nullptr && interp != nullptr)
    std::printf("interp / x64: %.2f (target at least 5)\n", interp->best / x64->best);
  if (x64 != nullptr) std::printf("x64 / C++:    %.2f (target at most 2)\n", x64->best / cpp->best);
  if (x64 != nullptr && luajit != nullptr) std::printf("x64 / LuaJIT: %.2f\n", x64->best / luajit->best);
  if (interp != nullptr) std::printf("interp / C++: %.2f\n", interp->best / cpp->best);
  if (luajit != nullptr) std::printf("LuaJIT / C++: %.2f\n", luajit->best / cpp->best);
  const Variant* joff = find("Lua-joff");
  if (interp != nullptr && joff != nullptr)
    std::printf("interp / Lua-joff: %.2f (target at most 1.0)\n", interp->best / joff->best);
  return 0;
}
