// Back ends driven directly through the emitter contract: the operations the front end does
// not produce from every brain, the limits every back end must refuse, and the choice of back
// end.

#include "brain/backends/brain_backend.h"

#include <climits>

#include "brain/backends/brain_semantics.h"
#include "brain/compiler/instruction_table.h"
#include "tests/brain/brain_harness.h"

namespace quarn::test {
namespace {

class Backend : public ::testing::TestWithParam<BrainBackendKind> {
 protected:
  // Each test instance gets fresh memory and a new back end of the kind under test. The run
  // context points at that memory, the instruction handler table and the recorded errors.
  Backend() : memory_(std::make_unique<EngineMemory>()), backend_(makeBrainBackend(GetParam())) {
    context_.memory = memory_.get();
    context_.handlers = &handlerTable();
    context_.errors = &errors_;
  }

  Emitter& begin() {
    // The code area must be writable before a brain is emitted into it. close seals it again
    // before running.
    EXPECT_TRUE(code_.makeWritable());
    return backend_->beginBrain(code_);
  }
  // Closes the brain begun last and makes it element 0's brain.
  uint32_t close(bool keep) {
    // keep is passed through to closeBrain, so a brain closed with false is not kept as emitted.
    uint32_t entry = backend_->closeBrain(keep);
    EXPECT_TRUE(backend_->sealCode(code_));
    record().brain_entry = entry;
    return entry;
  }
  BrainRunStatus run() {
    // The budget is copied, so every run starts from the context's full back-edge budget.
    uint32_t budget = context_.backEdgeBudget;
    return backend_->run(code_, record().brain_entry, handle(), context_, budget);
  }
  ElementRecord& record() { return elementTable(*memory_)[0]; }
  int32_t handle() { return elementHandle(*memory_, 0); }
  // Converts a byte offset into a record word index: 1020 / 4 = 255 and 1016 / 4 = 254.
  int32_t word(int32_t offset) { return recordWord(record(), offset / 4); }

  static Operand constant(int32_t v) { return {OperandKind::Constant, v, false}; }
  static Operand variable(int32_t offset, bool negated = false) {
    return {OperandKind::Variable, offset, negated};
  }
  static Operand temporary(int32_t slot, bool negated = false) {
    return {OperandKind::Temporary, slot, negated};
  }

  std::unique_ptr<EngineMemory> memory_;
  CodeArea code_;
  std::unique_ptr<BrainBackend> backend_;
  RecordedErrors errors_;
  BrainRunContext context_;
};

TEST_P(Backend, NegatedTemporariesOnEitherSide) {
  const int32_t values[] = {INT_MIN, -5, 0, 3, INT_MAX};
  // Every binary operator is checked on every pair drawn from INT_MIN to INT_MAX. The expected
  // value comes from brain_semantics, the reference the back end must match, including the
  // negation of INT_MIN.
  for (int o = 0; o < kBinaryOperatorCount; ++o) {
    code_.reset();
    Emitter& e = begin();
    e.loadAccumulator(variable(1020));
    e.storeTemporary(0);
    e.loadAccumulator(variable(1016));
    e.storeTemporary(1);
    e.binaryOperation(static_cast<BinaryOperator>(o), temporary(0, true), temporary(1, true));
    e.assignVariable(1012);
    e.finishBrain();
    ASSERT_EQ(e.failure(), "");
    close(true);
    for (int32_t l : values) {
      for (int32_t r : values) {
        // Words 255 and 254 are the variables at byte offsets 1020 and 1016, which the brain
        // copies into temporaries 0 and 1.
        setRecordWord(record(), 255, l);
        setRecordWord(record(), 254, r);
        ASSERT_EQ(run(), BrainRunStatus::Returned);
        EXPECT_EQ(word(1012), brain_semantics::binaryResult(static_cast<BinaryOperator>(o),
                                                            brain_semantics::negate(l), r, true))
            << o << " " << l << " " << r;
      }
    }
  }
}

TEST_P(Backend, ElementReferencesStringsAndAllFiveArguments) {
  Emitter& e = begin();
  // An element reference at 3 * 1024 resolves relative to the element's handle, so 1020 receives
  // handle + 3072 + 8.
  e.binaryOperation(BinaryOperator::Add, {OperandKind::ElementReference, 3 * 1024, false}, constant(8));
  e.assignVariable(1020);
  e.loadAccumulator({OperandKind::String, 0x00412345, false});
  e.assignVariable(1016);
  // interpolate(x, x0, x1, y0, y1) needs every argument in its place.
  e.loadArgument(0, variable(1020 - 8, true));
  e.loadArgument(1, constant(0));
  e.loadArgument(2, constant(10));
  e.loadArgument(3, temporary(5));
  e.loadArgument(4, {OperandKind::ElementReference, 0, false});
  e.callInstruction(findInstruction("interpolate"), 5);
  e.assignVariable(1008);
  e.finishBrain();
  ASSERT_EQ(e.failure(), "");
  close(true);
  setRecordWord(record(), 253, -4);
  // Temporary 5 is read from the compiler temporaries arena, so setting it here gives y0 = 100.
  memory_->at<int32_t>(Arena::CompilerTemporaries)[5] = 100;
  ASSERT_EQ(run(), BrainRunStatus::Returned);
  EXPECT_EQ(word(1020), handle() + 3 * 1024 + 8);
  EXPECT_EQ(word(1016), 0x00412345);
  const int64_t y1 = handle();
  EXPECT_EQ(word(1008), static_cast<int32_t>(100 + 4 * (y1 - 100) / 10));
}

TEST_P(Backend, RefusesWhatWouldLeaveItsLimits) {
  // Each case breaks one limit: temporaries 0..1023, variable byte offsets inside the 1024-byte
  // record, arguments 0..4, known instructions and labels, fewer than 1024 open ifs, and balanced
  // if blocks.
  struct Case {
    const char* what;
    void (*emit)(Emitter&);
  } cases[] = {
      {"temporary slot 1024", [](Emitter& e) { e.storeTemporary(1024); }},
      {"negative temporary", [](Emitter& e) { e.loadAccumulator(temporary(-1)); }},
      {"variable past the record", [](Emitter& e) { e.assignVariable(1024); }},
      {"variable before the record", [](Emitter& e) { e.loadAccumulator(variable(-4)); }},
      {"sixth argument", [](Emitter& e) { e.loadArgument(5, constant(1)); }},
      {"unknown instruction", [](Emitter& e) { e.callInstruction(kInstructionCount, 0); }},
      {"label 102", [](Emitter& e) { e.gotoLabel(102); }},
      {"undefined label", [](Emitter& e) { e.gosubLabel(0); }},
      {"element reference on the right",
       [](Emitter& e) {
         e.binaryOperation(BinaryOperator::Add, constant(1), {OperandKind::ElementReference, 0, false});
       }},
      {"1024 open if blocks",
       [](Emitter& e) {
         for (int i = 0; i < 1024; ++i) e.beginIf();
       }},
      {"label defined twice",
       [](Emitter& e) {
         e.defineLabel(3);
         e.defineLabel(3);
       }},
      {"else without if", [](Emitter& e) { e.beginElse(); }},
      {"endif without if", [](Emitter& e) { e.endIf(); }},
      {"if left open", [](Emitter& e) { e.beginIf(); }},
  };
  for (const Case& c : cases) {
    code_.reset();
    Emitter& e = begin();
    c.emit(e);
    e.finishBrain();
    EXPECT_NE(e.failure(), "") << c.what;
    uint32_t entry = close(true);
    // The failed brain's partial code is discarded, leaving only an empty brain at the start of
    // the area. It still runs and returns.
    EXPECT_EQ(code_.position(), backend_->emptyBrainBytes()) << c.what;
    EXPECT_EQ(entry, kCodeAreaBase);
    EXPECT_EQ(run(), BrainRunStatus::Returned);
  }
}

TEST_P(Backend, AFullCodeAreaStillGivesEveryBrainAnEntry) {
  Emitter& e = begin();
  // One brain keeps growing until the area is full. close(false) then drops it, which frees its
  // space for the brains below.
  while (e.failure().empty()) {
    e.loadAccumulator(constant(1));
    e.assignVariable(1020);
  }
  EXPECT_NE(e.failure().find("code area full"), std::string_view::npos);
  close(false);
  // Fill the rest of the area with brains that are as long as possible.
  for (int i = 0; i < 4 && code_.room() > 0; ++i) {
    Emitter& f = begin();
    // Each filler stops while room is left for two empty brains, so the final brain can still
    // close.
    while (f.failure().empty() && code_.room() > 2 * backend_->emptyBrainBytes()) {
      f.loadAccumulator(constant(2));
    }
    f.finishBrain();
    close(f.failure().empty());
  }
  Emitter& g = begin();
  g.finishBrain();
  close(g.failure().empty());
  // The last, empty brain has an entry inside the code area. It runs, returns, and writes nothing,
  // so word 1020 stays 0.
  EXPECT_GE(code_.offsetOf(record().brain_entry), 0);
  EXPECT_EQ(run(), BrainRunStatus::Returned);
  EXPECT_EQ(word(1020), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, Backend, ::testing::ValuesIn(availableBrainBackends()), backendTestName);

TEST(BrainBackendChoice, OneSettingNamesTheBackEnd) {
#if defined(__x86_64__) && defined(__linux__)
  constexpr BrainBackendKind kDefault = BrainBackendKind::X64;
#else
  constexpr BrainBackendKind kDefault = BrainBackendKind::Interp;
#endif
  std::string problem;
  EXPECT_EQ(chooseBrainBackend(nullptr), kDefault);
  EXPECT_EQ(chooseBrainBackend(""), kDefault);
  EXPECT_EQ(chooseBrainBackend("interp"), BrainBackendKind::Interp);
  EXPECT_EQ(chooseBrainBackend("x64"), BrainBackendKind::X64);
  // An unknown name falls back to the default, and the reason is written to problem when a pointer
  // is given.
  EXPECT_EQ(chooseBrainBackend("fast", &problem), kDefault);
  EXPECT_EQ(problem, "Unknown brain back end 'fast' (use interp or x64); using " +
                         std::string(brainBackendName(kDefault)));
}

TEST(BrainBackendChoice, AKindThisBuildLacksIsRefusedWithItsReason) {
  for (BrainBackendKind k : {BrainBackendKind::Interp, BrainBackendKind::X64}) {
    std::string problem;
    std::unique_ptr<BrainBackend> b = makeBrainBackend(k, &problem);
    bool available = false;
    // A kind counts as available only if availableBrainBackends lists it, and makeBrainBackend
    // must agree with that list.
    for (BrainBackendKind a : availableBrainBackends()) available = available || a == k;
    EXPECT_EQ(b != nullptr, available);
    if (b != nullptr) {
      EXPECT_EQ(b->kind(), k);
    } else {
      EXPECT_EQ(problem, "The " + std::string(brainBackendName(k)) + " brain back end is not available yet");
      std::string stateProblem;
      // makeBrainState refuses an unavailable kind with the same reason.
      EXPECT_EQ(makeBrainState(std::string(brainBackendName(k)).c_str(), &stateProblem), nullptr);
      EXPECT_EQ(stateProblem, problem);
    }
  }
}

}  // namespace
}  // namespace quarn::test
