#pragma once
// Random valid brains, and a small world that compiles and runs them on one back end, so that
// the same brains can be run on every back end and what they leave compared.
//
// Used by the differential test and the differential fuzz target. The brains use every
// construct of the language: all operators with every operand form, groups and calls nested
// in expressions and arguments, if / else blocks, loops made with goto (each bounded by its
// own counter), forward gotos, subroutines, returns, element references, string literals and
// brains running other elements' brains. Calls go to the arithmetic handlers and to a few
// handlers of the world's own that read and write globals, draw random numbers, ask to exit
// and run brains; every call is logged with its arguments and result.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "brain/backends/brain_runtime.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/compiler/string_pool.h"
#include "brain/library/arithmetic_handlers.h"
#include "brain/library/handler_table.h"
#include "core/engine_memory.h"
#include "world/element_handle.h"

namespace quarn::differential {

// Choices drawn from bytes (a fuzzer's input or a seeded generator's output); all 0 once the
// bytes run out, which ends every list, so a brain stays finite.
class Choices {
 public:
  explicit Choices(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // 0 .. n-1
  uint32_t below(uint32_t n) {
    if (n <= 1) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 2 && at_ < bytes_.size(); ++i) v = v << 8 | bytes_[at_++];
    return v % n;
  }
  bool oneIn(uint32_t n) { return below(n) == 0; }
  bool exhausted() const { return at_ >= bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

inline constexpr int kMaxElements = 4;
inline constexpr int kGlobalWords = 64;

// Writes one brain for element `self` of `elements`.
class BrainWriter {
 public:
  BrainWriter(Choices& choices, int self, int elements) : c_(choices), self_(self), elements_(elements) {}

  std::string write() {
    data_ = 2 + static_cast<int>(c_.below(6));
    subroutines_ = static_cast<int>(c_.below(4));
    block(0, 2 + static_cast<int>(c_.below(10)), -1);
    line("return");
    for (int s = 0; s < subroutines_; ++s) {
      line("s" + std::to_string(s) + ":");
      block(1, 1 + static_cast<int>(c_.below(5)), s);
      line("return");
    }
    std::string head;
    for (int v = 0; v < data_; ++v) head += "var v" + std::to_string(v) + "\r\n";
    for (int k = 0; k < counters_; ++k) head += "var c" + std::to_string(k) + "\r\n";
    return head + body_;
  }

 private:
  void line(const std::string& text) {
    body_ += text;
    body_ += "\r\n";
  }

  static std::string elementReference(int distance) {
    return distance == 0 ? "element" : "element#" + std::to_string(distance);
  }

  std::string variable() { return "v" + std::to_string(c_.below(static_cast<uint32_t>(data_))); }

  std::string constant() {
    static constexpr const char* kConstants[] = {
        "0",     "1",    "2",      "3",     "7",    "10",   "100",  "512",        "1024",        "-1", "-7",
        "65536", "0x1f", "0xffff", "1.5mt", "90dg", "-512", "1000", "2147483647", "-2147483647", "13", "-3",
    };
    return kConstants[c_.below(std::size(kConstants))];
  }

  std::string call(int depth) {
    struct Instruction {
      const char* name;
      int parameters;
    };
    static constexpr Instruction kCalls[] = {
        {"sum", 2},     {"subtract", 2}, {"multiply", 2},   {"divide", 2},      {"abs", 1},
        {"limit", 3},   {"between", 3},  {"wrap", 3},       {"interpolate", 5}, {"factor_512", 2},
        {"sin_512", 1}, {"global", 1},   {"global_add", 2}, {"random", 2},
    };
    const Instruction& in = kCalls[c_.below(std::size(kCalls))];
    std::string s = std::string(in.name) + "(";
    for (int p = 0; p < in.parameters; ++p) {
      if (p > 0) s += ", ";
      s += argument(depth + 1);
    }
    return s + ")";
  }

  std::string argument(int depth) {
    switch (c_.below(6)) {
      case 0:
        return variable();
      case 1:
        return "-" + variable();
      case 2:
        return "\"t" + std::to_string(c_.below(100)) + "\"";
      case 3:
        if (depth < 3) return expression(depth + 1, false);
        break;
      case 4:
        return "element";
      default:
        break;
    }
    return constant();
  }

  std::string term(int depth) {
    switch (c_.below(9)) {
      case 0:
      case 1:
        return variable();
      case 2:
        return "-" + variable();
      case 3:
        if (depth < 3) return call(depth);
        break;
      case 4:
        if (depth < 3) return "[" + expression(depth + 1, false) + "]";
        break;
      case 5:
        if (depth < 3) return "-[" + expression(depth + 1, false) + "]";
        break;
      case 6:
        if (depth < 3) return "-" + call(depth);
        break;
      case 7:
        if (counters_ > 0) return "c" + std::to_string(c_.below(static_cast<uint32_t>(counters_)));
        break;
      default:
        break;
    }
    return constant();
  }

  // An assignment cannot hold "=" (a second "=" ends its expression), a condition can.
  std::string expression(int depth, bool condition) {
    static constexpr const char* kOperators[] = {" + ",  "-",     "*",     " / ", " < ",  ">",   " <> ",
                                                 " or ", " and ", " xor ", " = ", " <= ", " >= "};
    const uint32_t operators = condition ? std::size(kOperators) : std::size(kOperators) - 3;
    std::string s;
    if (c_.oneIn(8)) {
      s = elementReference(static_cast<int>(c_.below(3)) - 1);
    } else {
      // A condition that starts with a minus is not taken ("if -a" reads as an unknown symbol).
      do {
        s = term(depth);
      } while (condition && s[0] == '-');
    }
    for (uint32_t n = c_.below(4); n > 0; --n)
      s += std::string(kOperators[c_.below(operators)]) + term(depth);
    return s;
  }

  // `subroutine`: the subroutine being written (-1 for the main part); it may call only later
  // subroutines, so calls always come to an end.
  void block(int depth, int statements, int subroutine) {
    for (int i = 0; i < statements && !c_.exhausted(); ++i) statement(depth, subroutine);
  }

  void statement(int depth, int subroutine) {
    switch (c_.below(depth < 3 ? 12 : 6)) {
      case 0:
        line("global_set(" + std::to_string(c_.below(kGlobalWords)) + ", " + expression(1, false) + ")");
        return;
      case 1:
        if (c_.oneIn(4)) {
          line(c_.oneIn(3) ? "return" : "exit(" + constant() + ")");
          return;
        }
        break;
      case 2:
        if (elements_ > 1 && c_.oneIn(2)) {
          int other = static_cast<int>(c_.below(static_cast<uint32_t>(elements_)));
          line("execute(" + elementReference(other - self_) + ")");
          return;
        }
        break;
      case 3:
        if (subroutine + 1 < subroutines_) {
          line("gosub s" + std::to_string(subroutine + 1 +
                                          static_cast<int>(c_.below(
                                              static_cast<uint32_t>(subroutines_ - subroutine - 1)))));
          return;
        }
        break;
      case 6:
      case 7: {
        line("if " + expression(1, true));
        block(depth + 1, 1 + static_cast<int>(c_.below(3)), subroutine);
        if (c_.oneIn(2)) {
          line("else");
          block(depth + 1, 1 + static_cast<int>(c_.below(3)), subroutine);
        }
        line("endif");
        return;
      }
      case 8: {
        const int counter = counters_++;
        const std::string c = "c" + std::to_string(counter);
        const std::string label = "l" + std::to_string(labels_++);
        line(c + " = 0");
        line(label + ":");
        block(depth + 1, 1 + static_cast<int>(c_.below(3)), subroutine);
        line(c + " = " + c + " + 1");
        line("if " + c + " < " + std::to_string(1 + c_.below(6)));
        line("goto " + label);
        line("endif");
        return;
      }
      case 9: {
        const std::string label = "f" + std::to_string(labels_++);
        line("goto " + label);
        block(depth + 1, 1 + static_cast<int>(c_.below(2)), subroutine);
        line(label + ":");
        return;
      }
      default:
        break;
    }
    line(variable() + " = " + expression(0, false));
  }

  Choices& c_;
  int self_;
  int elements_;
  int data_ = 2;
  int counters_ = 0;
  int labels_ = 0;
  int subroutines_ = 0;
  std::string body_;
};

// One call as the log keeps it.
struct LoggedCall {
  int32_t args[5];
  int32_t result;
  bool operator==(const LoggedCall&) const = default;
};

// How a world binds the arithmetic instructions that a back end may compute in place (sum,
// subtract, multiply, divide, factor_512, abs, between, limit).
enum class Arithmetic {
  Called,    // stand-ins that call the engine's handlers: every back end calls them
  Computed,  // the engine's own handlers: a back end computes them in place
};

// Brains compiled on one back end into a fresh engine memory, run tick after tick. The world's
// handlers find it through the engine pointer of the run context: they never touch an Engine.
class World {
 public:
  explicit World(BrainBackendKind kind, Arithmetic arithmetic = Arithmetic::Called)
      : memory_(std::make_unique<EngineMemory>()),
        pool_(wholePool(*memory_)),
        table_(handlersOfTheWorld(arithmetic)) {
    state_ = std::make_unique<BrainState>(makeBrainBackend(kind));
    context_.engine = reinterpret_cast<Engine*>(this);
    context_.memory = memory_.get();
    context_.handlers = &table_;
    context_.errors = &errors_;
  }

  bool ready() const { return state_->backend != nullptr; }

  // Compiles the brains for elements 0.. and remembers each outcome.
  void compile(const std::vector<std::string>& brains) {
    CodeArea& code = state_->code;
    if (!code.makeWritable()) return;
    code.reset();
    BrainCompiler compiler(*memory_, pool_);
    BrainCompileOptions options;
    options.baseDirectory = "/studio/";
    state_->backend->compileFor(&table_);
    for (size_t i = 0; i < brains.size(); ++i) {
      bool ok = compiler.compileSource(brains[i], state_->backend->beginBrain(code), options);
      elementTable(*memory_)[i].brain_entry = state_->backend->closeBrain(ok);
      outcomes_.push_back(ok ? "ok" : compiler.error());
    }
    state_->backend->sealCode(code);
  }

  void setVariable(int element, int word, int32_t value) {
    setRecordWord(elementTable(*memory_)[element], word, value);
  }

  void tick(int elements, uint32_t budget) {
    context_.backEdgeBudget = budget;
    executed_ = 0;
    for (int i = 0; i < elements; ++i) statuses_.push_back(runElementBrain(*state_, context_, i));
  }

  // Everything a brain can leave behind, except where its code lies (brain_entry). The
  // temporary slots are not part of it: a temporary lives within its statement only, and a
  // back end may keep it in a register and never write its slot.
  std::vector<int32_t> traces(int elements) const {
    std::vector<int32_t> t;
    const ElementRecord* records = elementTable(*memory_);
    for (int i = 0; i < elements; ++i) {
      for (int w = 0; w < kRecordWords; ++w) {
        if (w != static_cast<int>(offsetof(ElementRecord, brain_entry) / 4))
          t.push_back(recordWord(records[i], w));
      }
    }
    const int32_t* globals = memory_->at<int32_t>(Arena::GlobalVariables);
    t.insert(t.end(), globals, globals + kGlobalWords);
    t.push_back(exitRequest_);
    return t;
  }

  const std::vector<std::string>& outcomes() const { return outcomes_; }
  const std::vector<BrainRunStatus>& statuses() const { return statuses_; }
  const std::vector<LoggedCall>& calls() const { return calls_; }
  const std::vector<std::string>& errors() const { return errors_.texts; }

 private:
  struct Errors : RuntimeErrors {
    void raise(std::string_view text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
  };

  static World& of(Engine* engine) { return *reinterpret_cast<World*>(engine); }

  int32_t logged(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t result) {
    calls_.push_back({{a1, a2, a3, a4, a5}, result});
    return result;
  }

  // The arithmetic a back end may compute in place is not logged, so that worlds that call it
  // and worlds that compute it keep the same log.
  template <Handler H>
  static int32_t calledArithmetic(Engine*, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    return H(nullptr, a1, a2, a3, a4, a5);
  }

  template <Handler H>
  static int32_t loggedArithmetic(Engine* e, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    return of(e).logged(a1, a2, a3, a4, a5, H(nullptr, a1, a2, a3, a4, a5));
  }

  static int32_t& global(Engine* e, int32_t index) {
    return of(e).memory_->at<int32_t>(Arena::GlobalVariables)[static_cast<uint32_t>(index) % kGlobalWords];
  }
  static int32_t globalGet(Engine* e, int32_t i, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    return of(e).logged(i, a2, a3, a4, a5, global(e, i));
  }
  static int32_t globalSet(Engine* e, int32_t i, int32_t v, int32_t a3, int32_t a4, int32_t a5) {
    global(e, i) = v;
    return of(e).logged(i, v, a3, a4, a5, v);
  }
  static int32_t globalAdd(Engine* e, int32_t i, int32_t v, int32_t a3, int32_t a4, int32_t a5) {
    int32_t& g = global(e, i);
    g = static_cast<int32_t>(static_cast<uint32_t>(g) + static_cast<uint32_t>(v));
    return of(e).logged(i, v, a3, a4, a5, g);
  }
  static int32_t random(Engine* e, int32_t lo, int32_t hi, int32_t a3, int32_t a4, int32_t a5) {
    World& w = of(e);
    w.seed_ = w.seed_ * 1103515245u + 12345u;
    int32_t r = lo;
    if (lo < hi) {
      uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
      r = static_cast<int32_t>(lo + static_cast<int64_t>((w.seed_ >> 8) % span));
    }
    return w.logged(lo, hi, a3, a4, a5, r);
  }
  static int32_t exitRequest(Engine* e, int32_t n, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    of(e).exitRequest_ = n;
    return of(e).logged(n, a2, a3, a4, a5, 0);
  }
  static int32_t execute(Engine* e, int32_t handle, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    World& w = of(e);
    int32_t index = elementIndex(*w.memory_, handle);
    int32_t status = -1;
    // Brains that run each other twice over would run 2^64 brains within the nesting limit:
    // a tick runs a bounded number of them here.
    if (index >= 0 && w.executed_ < kMaxExecutedPerTick) {
      ++w.executed_;
      status = static_cast<int32_t>(runElementBrain(*w.state_, w.context_, index));
    }
    return w.logged(handle, a2, a3, a4, a5, status);
  }

  static HandlerTable handlersOfTheWorld(Arithmetic arithmetic) {
    HandlerTable t{};
    auto bind = [&t](const char* name, Handler h) { t.byId[instructionHandler(findInstruction(name))] = h; };
    const bool computed = arithmetic == Arithmetic::Computed;
    bind("sum", computed ? &handlers::sum : &calledArithmetic<handlers::sum>);
    bind("subtract", computed ? &handlers::subtract : &calledArithmetic<handlers::subtract>);
    bind("multiply", computed ? &handlers::multiply : &calledArithmetic<handlers::multiply>);
    bind("divide", computed ? &handlers::divide : &calledArithmetic<handlers::divide>);
    bind("abs", computed ? &handlers::absoluteValue : &calledArithmetic<handlers::absoluteValue>);
    bind("limit", computed ? &handlers::limit : &calledArithmetic<handlers::limit>);
    bind("between", computed ? &handlers::between : &calledArithmetic<handlers::between>);
    bind("factor_512", computed ? &handlers::factor512 : &calledArithmetic<handlers::factor512>);
    bind("wrap", &loggedArithmetic<handlers::wrap>);
    bind("interpolate", &loggedArithmetic<handlers::interpolate>);
    // sin_512 is left unbound on purpose: a call of an instruction without a handler must be
    // reported the same way by every back end.
    bind("global", &globalGet);
    bind("global_set", &globalSet);
    bind("global_add", &globalAdd);
    bind("random", &random);
    bind("exit", &exitRequest);
    bind("execute", &execute);
    return t;
  }

  std::unique_ptr<EngineMemory> memory_;
  StringPool pool_;
  HandlerTable table_;
  std::unique_ptr<BrainState> state_;
  Errors errors_;
  BrainRunContext context_;
  std::vector<std::string> outcomes_;
  std::vector<BrainRunStatus> statuses_;
  std::vector<LoggedCall> calls_;
  static constexpr int kMaxExecutedPerTick = 200;
  uint32_t seed_ = 12345;
  int executed_ = 0;
  int32_t exitRequest_ = -1;
};

// A whole case drawn from the choices: the brains of 1 to kMaxElements elements, their
// variables' first values, the ticks to run and the back-edge budget of each run.
struct Case {
  std::vector<std::string> brains;
  std::vector<std::array<int32_t, 3>> settings;  // element, record word, value
  int ticks = 1;
  uint32_t budget = 2000;
};

inline Case drawCase(Choices& c) {
  Case k;
  const int elements = 1 + static_cast<int>(c.below(kMaxElements));
  for (int i = 0; i < elements; ++i) k.brains.push_back(BrainWriter(c, i, elements).write());
  static constexpr int32_t kValues[] = {0, 1, -1, 2, 7, -7, 100, 65536, INT32_MIN, INT32_MAX, 1000000, -3};
  for (int n = static_cast<int>(c.below(8)); n > 0; --n) {
    k.settings.push_back({static_cast<int32_t>(c.below(static_cast<uint32_t>(elements))),
                          static_cast<int32_t>(kRecordWords - 1 - c.below(8)),
                          kValues[c.below(std::size(kValues))]});
  }
  k.ticks = 1 + static_cast<int>(c.below(3));
  k.budget = 500 + c.below(4000);
  return k;
}

// Runs a case on one back end.
inline void play(World& w, const Case& k) {
  w.compile(k.brains);
  for (const auto& s : k.settings) w.setVariable(s[0], s[1], s[2]);
  for (int t = 0; t < k.ticks; ++t) w.tick(static_cast<int>(k.brains.size()), k.budget);
}

}  // namespace quarn::differential
