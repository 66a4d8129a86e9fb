// What the native back end must get right beyond the meaning of each operation: memory that is
// never writable and executable at once, a stack aligned at every handler call, entries only
// where a brain starts, division by constants, and handler arguments that do not leak from one
// call into the next (the last two on every back end).

#include "brain/backends/x64_backend.h"

#include <cinttypes>
#include <climits>
#include <fstream>
#include <random>
#include <sstream>

#include "brain/backends/brain_semantics.h"
#include "brain/compiler/instruction_table.h"
#include "tests/brain/brain_harness.h"

namespace quarn::test {
namespace {

// What the probe handlers found. It travels as the engine pointer of the run context, the one
// pointer every handler receives; the probes never read it as an Engine.
struct Probe {
  // Set by each test before the brain runs; mapsProbe reports the permissions of whichever mapping
  // holds this address.
  const uint8_t* code = nullptr;
  // Whole lines from /proc/self/maps whose permission field has 'w' second and 'x' third, such as
  // "rwxp".
  std::vector<std::string> writableAndExecutable;  // mapping lines
  std::string codePermissions;                     // of the mapping holding the code area
  std::vector<uintptr_t> stackAlignment;           // rsp % 16 inside a probe
  // One entry per probe call, holding all five arguments whether or not the instruction takes
  // them.
  std::vector<std::array<int32_t, 5>> arguments;
};

// Valid only when the context's engine pointer was made by asEngine from a live Probe; every test
// here that binds a probe sets it that way before running.
Probe& probeOf(Engine* engine) { return *reinterpret_cast<Probe*>(engine); }
Engine* asEngine(Probe& probe) { return reinterpret_cast<Engine*>(&probe); }

// Each /proc/self/maps line begins "start-end perms", with start and end in hex and end exclusive.
// It returns a1 so the brain's assignment shows the probe ran: abs(7) leaves 7 in x.
int32_t mapsProbe(Engine* engine, int32_t a1, int32_t, int32_t, int32_t, int32_t) {
  Probe& p = probeOf(engine);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, permissions;
    fields >> range >> permissions;
    // The size check keeps a short or empty field from being indexed out of range.
    if (permissions.size() >= 3 && permissions[1] == 'w' && permissions[2] == 'x')
      p.writableAndExecutable.push_back(line);
    uintptr_t start = 0, end = 0;
    // Lines whose range does not parse as two hex numbers are skipped for the containment check,
    // and codePermissions keeps whatever an earlier line set.
    if (std::sscanf(range.c_str(), "%" SCNxPTR "-%" SCNxPTR, &start, &end) == 2) {
      const auto at = reinterpret_cast<uintptr_t>(p.code);
      if (at >= start && at < end) p.codePermissions = permissions;
    }
  }
  return a1;
}

#if defined(__x86_64__)
// Inlined so that rsp is read in the frame of the function that calls it, not in a helper frame of
// its own.
[[gnu::always_inline]] inline uintptr_t stackMisalignment() {
  uintptr_t sp;
  asm volatile("mov %%rsp, %0" : "=r"(sp));
  return sp % 16;
}

// Kept out of line so its frame is the same whether C++ or a brain calls it; that is what makes
// its misalignment comparable with the reference call in the test.
[[gnu::noinline]] int32_t alignmentProbe(Engine* engine, int32_t a1, int32_t, int32_t, int32_t, int32_t) {
  probeOf(engine).stackAlignment.push_back(stackMisalignment());
  return a1;
}

// The run-time error of an instruction without a handler is raised from the brain's rarely
// taken path: the stack must be aligned there too.
struct AlignmentProbeErrors : RuntimeErrors {
  [[gnu::noinline]] void raise(std::string_view) override { alignment.push_back(stackMisalignment()); }
  std::vector<uintptr_t> alignment;
};
#endif

// Records every slot, so a slot the instruction does not use still shows any value left over from
// an earlier call.
int32_t argumentsProbe(Engine* engine, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
  probeOf(engine).arguments.push_back({a1, a2, a3, a4, a5});
  return a1;
}

// Starts from the default table and overrides handlers by instruction id. A nullptr binding leaves
// that instruction without a handler, so the brain reaches its run-time error path instead.
HandlerTable tableWith(std::initializer_list<std::pair<const char*, Handler>> bindings) {
  HandlerTable t = handlerTable();
  for (const auto& [name, handler] : bindings) t.byId[instructionHandler(findInstruction(name))] = handler;
  return t;
}

class NativeBrains : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests below need the native back end, so a build without it skips them all.
    if (!x64BackendBuilt()) GTEST_SKIP() << "no native back end in this build";
  }
};

TEST_F(NativeBrains, NoMappingIsWritableAndExecutableWhileBrainsRun) {
  BrainHarness h(BrainBackendKind::X64);
  Probe probe;
  probe.code = h.state().code.bytes();
  HandlerTable table = tableWith({{"abs", &mapsProbe}});
  h.context().handlers = &table;
  h.context().engine = asEngine(probe);

  // While a brain compiles, the code area is writable and not executable.
  ASSERT_TRUE(h.state().code.makeWritable());
  h.state().backend->beginBrain(h.state().code);
  mapsProbe(asEngine(probe), 0, 0, 0, 0, 0);
  EXPECT_EQ(probe.codePermissions.substr(0, 3), "rw-");
  // Closes the brain opened for the check above before the real compile.
  h.state().backend->closeBrain(false);

  ASSERT_TRUE(h.compile(brainText({"var x", "x = abs(7)"})));
  // Resets the findings from the direct call, so only what the run sees is checked; code is set
  // again because the reset cleared it.
  probe = {};
  probe.code = h.state().code.bytes();
  ASSERT_EQ(h.run(), BrainRunStatus::Returned);
  EXPECT_EQ(h.variable(1), 7);  // the probe ran
  EXPECT_EQ(probe.codePermissions.substr(0, 3), "r-x");
  // gtest streams the message only when the expectation fails, so element 0 is read only when the
  // list is not empty.
  EXPECT_TRUE(probe.writableAndExecutable.empty()) << probe.writableAndExecutable[0];
}

#if defined(__x86_64__)
TEST_F(NativeBrains, TheStackIsAlignedAtEveryHandlerCall) {
  // Reference values come from a direct C++ call to the same noinline probe and to raise. Each
  // brain call must give the same rsp % 16 as these calls.
  Probe reference;
  alignmentProbe(asEngine(reference), 0, 0, 0, 0, 0);
  AlignmentProbeErrors referenceErrors;
  // Called through the base class so it goes through the virtual call, as the brain's error path
  // does.
  static_cast<RuntimeErrors&>(referenceErrors).raise("");

  BrainHarness h(BrainBackendKind::X64);
  Probe probe;
  AlignmentProbeErrors errors;
  HandlerTable table =
      tableWith({{"abs", &alignmentProbe}, {"sum", &alignmentProbe}, {"position_x", nullptr}});
  h.context().handlers = &table;
  h.context().engine = asEngine(probe);
  h.context().errors = &errors;
  ASSERT_TRUE(h.compile(brainText({"var x",
                                   "x = abs(1)",
                                   "gosub a",
                                   "x = sum(abs(2), abs(3) * 2)",
                                   "x = position_x(element)",
                                   "return",
                                   "a:",
                                   "x = abs(4)",
                                   "gosub b",
                                   "return",
                                   "b:",
                                   "x = abs(5)",
                                   "x = position_x(element)",
                                   "if x = 0",
                                   "gosub c",
                                   "endif",
                                   "return",
                                   "c:",
                                   "x = sum(abs(6), 1)",
                                   "return"})))
      << h.error();
  ASSERT_EQ(h.run(), BrainRunStatus::Returned);
  // Tracing the brain: abs(1); in a, abs(4); in b, abs(5) and a position_x error. x is then 0, so
  // c runs abs(6) and sum. Back at the top, abs(2), abs(3) and sum run, then the second position_x
  // error. That makes 8 handler calls at gosub depths 0 to 3.
  ASSERT_EQ(probe.stackAlignment.size(), 8u);
  for (uintptr_t a : probe.stackAlignment) EXPECT_EQ(a, reference.stackAlignment[0]);
  // One error is raised two gosubs deep in b and one at the top level, so the error path is
  // checked at two depths.
  ASSERT_EQ(errors.alignment.size(), 2u);
  for (uintptr_t a : errors.alignment) EXPECT_EQ(a, referenceErrors.alignment[0]);
}
#endif

TEST_F(NativeBrains, OnlyTheStartOfABrainIsAnEntry) {
  BrainHarness h(BrainBackendKind::X64);
  ASSERT_TRUE(h.compile(brainText({"var x", "top:", "x = x + abs(-2)", "if x < 100", "goto top", "endif"})));
  const uint32_t entry = h.record().brain_entry;
  // The entry address of the current write position, which is just past the compiled brain; more
  // than 20 interior addresses are required so the loop tries a real spread of them.
  const uint32_t end = CodeArea::entryAddress(h.state().code.position());
  ASSERT_GT(end - entry, 20u);
  // Every address strictly inside the brain must be refused. The check of x below shows that none
  // of these refused runs executed any of the brain.
  for (uint32_t inside = entry + 1; inside < end; ++inside) {
    h.record().brain_entry = inside;
    EXPECT_EQ(h.run(), BrainRunStatus::BadEntry) << inside - entry;
  }
  EXPECT_EQ(h.variable(1), 0);
  h.record().brain_entry = entry;
  EXPECT_EQ(h.run(), BrainRunStatus::Returned);
  // From the start, x grows by abs(-2) = 2 on each pass (2, 4, ... 100) until x < 100 fails.
  EXPECT_EQ(h.variable(1), 100);
}

TEST_F(NativeBrains, AStoppedRunLeavesTheNextOneWhole) {
  // Stopped four subroutines deep, the run comes back through the trampoline; the stack and
  // the caller's registers must be as they were for the runs that follow.
  BrainHarness h(BrainBackendKind::X64);
  // Only 50 back edges are allowed per run, so the endless loop in c stops the first run as
  // Runaway.
  h.context().backEdgeBudget = 50;
  ASSERT_TRUE(h.compile(brainText({"var x", "var n", "n = n + 1", "if n = 1", "gosub a", "endif", "x = 5",
                                   "return", "a:", "gosub b", "return", "b:", "gosub c", "return",
                                   "c:", "top:", "x = x + 1", "goto top"})));
  // Three gosubs, then 47 backward jumps, each after one more addition.
  EXPECT_EQ(h.run(), BrainRunStatus::Runaway);
  EXPECT_EQ(h.variable(1), 48);
  // In later runs n is 2 and then 3, so the gosub is skipped and each run sets x to 5 and returns
  // normally on the stack the stopped run left.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(h.run(), BrainRunStatus::Returned);
    EXPECT_EQ(h.variable(1), 5);
  }
  // n = 3 after three runs, so each run, the stopped one included, executed n = n + 1 exactly
  // once.
  EXPECT_EQ(h.variable(2), 3);
}

class AnyBackend : public ::testing::TestWithParam<BrainBackendKind> {};

TEST_P(AnyBackend, DivisionByEveryKindOfConstant) {
  // Covers powers of two and their negatives, INT_MIN, INT_MAX and their neighbours, and other
  // constants, so every division path a back end may pick for a constant divisor is reached.
  const int32_t divisors[] = {2,    3,       5,       7,          10,         16,         100,         512,
                              1000, 1024,    29335,   65536,      1000000,    INT_MAX,    INT_MAX - 1, -2,
                              -3,   -7,      -10,     -512,       -1000000,   INT_MIN,    INT_MIN + 1, 641,
                              -641, 6700417, 1 << 30, -(1 << 30), 0x55555555, -0x55555555};
  std::vector<int32_t> values = {0, 1, -1, 2, -2, 6, -6, 7, -7, INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX - 1};
  // A fixed seed gives the same 40 random dividends on every run, so a failure reproduces.
  std::mt19937 random(7);
  for (int i = 0; i < 40; ++i) values.push_back(static_cast<int32_t>(random()));
  for (int32_t d : divisors) {
    values.push_back(d);
    // d - 1 and d + 1 are formed in 64 bits and passed through wrap, so the neighbours of INT_MIN
    // and INT_MAX are built without C++ overflow.
    values.push_back(brain_semantics::wrap(int64_t{d} - 1));
    values.push_back(brain_semantics::wrap(int64_t{d} + 1));
    values.push_back(brain_semantics::negate(d));
  }
  for (int32_t d : divisors) {
    BrainHarness h(GetParam());
    // A new brain is compiled for each divisor because the divisor is a constant in the brain
    // text. Variable 1 is a and variable 2 is x.
    ASSERT_TRUE(h.compile(brainText({"var a", "var x", "x = a / " + std::to_string(d)}))) << h.error();
    for (int32_t v : values) {
      h.setVariable(1, v);
      ASSERT_EQ(h.run(), BrainRunStatus::Returned);
      // brain_semantics::divide is the reference each back end's result must match, including the
      // sign and overflow cases among the dividends.
      EXPECT_EQ(h.variable(2), brain_semantics::divide(v, d)) << v << " / " << d;
    }
  }
}

TEST_P(AnyBackend, ArgumentsDoNotLeakIntoTheNextCall) {
  BrainHarness h(GetParam());
  Probe probe;
  HandlerTable table = tableWith(
      {{"interpolate", &argumentsProbe}, {"abs", &argumentsProbe}, {"first_element", &argumentsProbe}});
  h.context().handlers = &table;
  h.context().engine = asEngine(probe);
  ASSERT_TRUE(h.compile(brainText({"var x", "x = interpolate(1, 2, 3, 4, 5)", "x = abs(9)",
                                   "x = interpolate(-1, -2, -3, -4, -5)", "x = first_element()"})));
  ASSERT_EQ(h.run(), BrainRunStatus::Returned);
  // Four calls: interpolate with five arguments, abs with one, interpolate with five negatives,
  // and first_element with none.
  ASSERT_EQ(probe.arguments.size(), 4u);
  EXPECT_EQ(probe.arguments[0], (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
  // abs(9) must see 0 in the four slots it does not use, not 2 to 5 left over from the first
  // interpolate.
  EXPECT_EQ(probe.arguments[1], (std::array<int32_t, 5>{9, 0, 0, 0, 0}));
  // first_element takes no arguments, yet follows a call with -1 to -5 in every slot, so all five
  // must read 0.
  EXPECT_EQ(probe.arguments[3], (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
}

TEST_P(AnyBackend, OperationsBetweenArgumentsAndTheirCallKeepThem) {
  // The front end loads arguments right before their call, but the emitter contract lets any
  // operation come in between: none may disturb an argument already loaded.
  for (BinaryOperator op :
       {BinaryOperator::Divide, BinaryOperator::Multiply, BinaryOperator::Less, BinaryOperator::Xor}) {
    for (bool constantDivisor : {false, true}) {
      // The back end is driven by hand instead of through the harness, so that an operation can be
      // emitted between the argument loads and the call.
      auto memory = std::make_unique<EngineMemory>();
      std::unique_ptr<BrainBackend> backend = makeBrainBackend(GetParam());
      CodeArea code;
      Probe probe;
      HandlerTable table = tableWith({{"interpolate", &argumentsProbe}});
      // compileFor comes before beginBrain, so the back end knows the handler table before any
      // code is emitted.
      backend->compileFor(&table);
      Emitter& e = backend->beginBrain(code);
      // Slot p gets 11 * (p + 1), so the call must see 11, 22, 33, 44, 55 whatever the operation
      // below did.
      for (int p = 0; p < kMaxInstructionParameters; ++p)
        e.loadArgument(p, {OperandKind::Constant, 11 * (p + 1), false});
      // Offsets 1020, 1016 and 1012 are record words 255, 254 and 253 at four bytes per word; the
      // test sets word 255 to 100 and word 254 to 7 and reads the result from word 253.
      Operand right = constantDivisor ? Operand{OperandKind::Constant, 3, false}
                                      : Operand{OperandKind::Variable, 1016, true};
      // This operation comes after every argument is loaded, so it must not use or clobber
      // whatever holds those loaded arguments, for a constant and for a variable right operand.
      e.binaryOperation(op, {OperandKind::Variable, 1020, false}, right);
      e.assignVariable(1012);
      e.callInstruction(findInstruction("interpolate"), 5);
      e.finishBrain();
      // An empty failure string means every emitter call above was accepted.
      ASSERT_EQ(e.failure(), "");
      elementTable(*memory)[0].brain_entry = backend->closeBrain(true);
      // The code is sealed before the run, so it runs from the area in its executable state.
      ASSERT_TRUE(backend->sealCode(code));

      RecordedErrors errors;
      BrainRunContext context;
      context.engine = asEngine(probe);
      context.memory = memory.get();
      context.handlers = &table;
      context.errors = &errors;
      ElementRecord& record = elementTable(*memory)[0];
      setRecordWord(record, 255, 100);
      setRecordWord(record, 254, 7);
      uint32_t budget = 100;
      ASSERT_EQ(backend->run(code, record.brain_entry, elementHandle(*memory, 0), context, budget),
                BrainRunStatus::Returned);
      ASSERT_EQ(probe.arguments.size(), 1u);
      EXPECT_EQ(probe.arguments[0], (std::array<int32_t, 5>{11, 22, 33, 44, 55})) << static_cast<int>(op);
      // The right operand is 3 when it was emitted as a constant and the 7 stored in word 254
      // otherwise. For Divide, the expected result is binaryResult for 100 / 3 or 100 / 7.
      const int32_t r = constantDivisor ? 3 : 7;
      EXPECT_EQ(recordWord(record, 253), brain_semantics::binaryResult(op, 100, r, !constantDivisor));
    }
  }
}

// Each AnyBackend test runs once for every back end this build provides, named by backendTestName.
INSTANTIATE_TEST_SUITE_P(Backends, AnyBackend, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test
