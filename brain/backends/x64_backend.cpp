#include "brain/backends/x64_backend.h"

#if defined(__x86_64__) && defined(__linux__)

#include <optional>
#include <string>
#include <vector>

#include "brain/backends/checked_emitter.h"
#include "brain/backends/pure_instructions.h"
#include "brain/backends/x64_brain_generator.h"
#include "brain/backends/x64_internal.h"
#include "core/engine_string.h"
#include "world/element_handle.h"

namespace quarn {

namespace {

using x64::BrainGenerator;

constexpr uint8_t kReturnByte = 0xC3;  // ret: an empty brain
static_assert(arenaCapacity(Arena::ElementTable) == kElementCount * kRecordBytes);

// Handlers for a context without a table: every instruction is not available.
constexpr HandlerTable kNoHandlers{};

class X64Backend final : public BrainBackend, private Emitter {
 public:
  X64Backend() : buffer_(kCodeAreaBytes) {}

  bool ready() const { return entry_.ready(); }

  BrainBackendKind kind() const override { return BrainBackendKind::X64; }
  uint32_t emptyBrainBytes() const override { return 1; }

  Emitter& beginBrain(CodeArea& code) override {
    code_ = &code;
    start_ = code.position();
    failure_.clear();
    finished_ = false;
    loadedArguments_ = 0;
    pending_.clear();
    lastWasCall_ = false;
    generator_.reset();
    generator_.emplace(buffer_.data(), code.room());
    checked_.begin(*this);
    return checked_;
  }

  uint32_t closeBrain(bool keep) override {
    uint32_t entry = start_;
    if (keep && finished_ && failure_.empty()) {
      code_->append(std::span<const uint8_t>(buffer_.data(), generator_->getSize()));
    } else if (code_->room() >= 1) {
      const uint8_t ret = kReturnByte;
      code_->append(std::span<const uint8_t>(&ret, 1));
    } else {
      // Not even a lone return fits: every brain ends with one, so the last byte of the area
      // serves as this brain's empty brain.
      entry = code_->position() - 1;
    }
    generator_.reset();
    code_->markBrainStart(entry);
    return CodeArea::entryAddress(entry);
  }

  bool sealCode(CodeArea& code) override { return code.makeExecutable(); }

  BrainRunStatus run(const CodeArea& code, uint32_t entry, int32_t elementHandle,
                     const BrainRunContext& context, uint32_t& budget) override {
    if (context.handlers != compiledFor()) return BrainRunStatus::OtherHandlers;
    const int64_t offset = code.offsetOf(entry);
    if (&code != code_ || offset < 0 || !code.isBrainStart(static_cast<uint32_t>(offset)))
      return BrainRunStatus::BadEntry;
    const EngineMemory& memory = *context.memory;
    // The handle must start a record of the element table (elementRecord's test, made here
    // inline because it runs for every brain of every tick).
    const uint32_t inTable = static_cast<uint32_t>(elementHandle) - memory.address(Arena::ElementTable);
    if (inTable >= static_cast<uint32_t>(kElementCount * kRecordBytes) || inTable % kRecordBytes != 0)
      return BrainRunStatus::BadElement;
    if (!code.executable()) internalFault("native brain code was run before it was made executable");

    x64::NativeFrame frame;
    frame.engine = context.engine;
    frame.memoryBase =
        reinterpret_cast<uintptr_t>(memory.base(Arena::ElementTable)) - memory.address(Arena::ElementTable);
    frame.temporaries = memory.at<int32_t>(Arena::CompilerTemporaries);
    frame.handlers = (context.handlers != nullptr ? *context.handlers : kNoHandlers).byId.data();
    frame.budget = &budget;
    frame.context = &context;
    frame.handle = elementHandle;
    return static_cast<BrainRunStatus>(entry_.run(frame, code.bytes() + offset));
  }

 private:
  // Emitter: operations arrive checked (CheckedEmitter) and are generated here. A full buffer
  // (the code area's room) ends the brain with the same message the portable back end gives.
  template <typename F>
  void generate(F&& f) {
    if (!failure_.empty() || !generator_) return;
    try {
      f(*generator_);
    } catch (const Xbyak::Error& e) {
      if (static_cast<int>(e) == Xbyak::ERR_CODE_IS_TOO_BIG) {
        fail("Brain code area full: the brains of this project need more than " +
             std::to_string(kCodeAreaBytes) + " bytes of code!");
      } else {
        fail(std::string("Brain code could not be generated: ") + e.what());
      }
    }
  }

  // Argument loads wait for their call (PendingArguments): a pure instruction whose
  // arguments all wait is computed in place. Every other operation first loads them.
  void loadArgument(int parameter, const Operand& value) override { pending_.add(parameter, value); }
  void loadArguments() {
    lastWasCall_ = false;
    if (pending_.empty()) return;
    const uint32_t mask = pending_.mask();
    const PendingArguments pending = pending_;
    pending_.clear();
    loadedArguments_ |= mask;
    generate([&](BrainGenerator& g) {
      for (int p = 0; p < kMaxInstructionParameters; ++p) {
        if ((mask & (1u << p)) != 0) g.loadArgument(p, pending[p]);
      }
    });
  }
  void callInstruction(int instructionIndex, int argumentCount) override {
    const PureInstruction pure = pureInstruction(compiledFor(), instructionIndex);
    if (pure != PureInstruction::None && loadedArguments_ == 0 && pending_.exactly(argumentCount)) {
      const PendingArguments arguments = pending_;
      pending_.clear();
      generate([&](BrainGenerator& g) { g.pureInstruction(pure, arguments); });
      lastWasCall_ = false;
      return;
    }
    loadArguments();
    const uint32_t loaded = loadedArguments_;
    loadedArguments_ = 0;
    const bool available =
        compiledFor() != nullptr && handlerFor(*compiledFor(), instructionIndex) != nullptr;
    generate([&](BrainGenerator& g) { g.callInstruction(instructionIndex, loaded, available); });
    lastWasCall_ = true;
  }
  void loadAccumulator(const Operand& value) override {
    loadArguments();
    generate([&](BrainGenerator& g) { g.loadAccumulator(value); });
  }
  void negateAccumulator() override {
    loadArguments();
    generate([&](BrainGenerator& g) { g.negateAccumulator(); });
  }
  void binaryOperation(BinaryOperator op, const Operand& left, const Operand& right) override {
    loadArguments();
    const bool keepArgument2 = (loadedArguments_ & 2u) != 0;
    generate([&](BrainGenerator& g) { g.binaryOperation(op, left, right, keepArgument2); });
  }
  void storeTemporary(int slot) override {
    const bool callResult = lastWasCall_;
    loadArguments();
    generate([&](BrainGenerator& g) { g.storeTemporary(slot, callResult); });
  }
  void assignVariable(int32_t offset) override {
    loadArguments();
    generate([&](BrainGenerator& g) { g.assignVariable(offset); });
  }

  void beginIf() override {
    loadArguments();
    generate([&](BrainGenerator& g) { g.beginIf(); });
  }
  void beginElse() override {
    loadArguments();
    generate([&](BrainGenerator& g) { g.beginElse(); });
  }
  void endIf() override {
    loadArguments();
    generate([&](BrainGenerator& g) { g.endIf(); });
  }

  void defineLabel(int label) override {
    loadArguments();
    generate([&](BrainGenerator& g) { g.defineLabel(label); });
  }
  void gotoLabel(int label) override {
    loadArguments();
    // The checker marks a label defined before passing its definition on, so a label it
    // knows is already bound here: the jump goes backward.
    const bool backward = checked_.labelDefined(label);
    generate([&](BrainGenerator& g) { g.gotoLabel(label, backward); });
  }
  void gosubLabel(int label) override {
    loadArguments();
    generate([&](BrainGenerator& g) { g.gosubLabel(label); });
  }
  void returnFromBrain() override {
    loadArguments();
    generate([&](BrainGenerator& g) { g.returnFromBrain(); });
  }

  void finishBrain() override {
    loadArguments();
    generate([&](BrainGenerator& g) { g.finish(); });
    if (failure_.empty()) finished_ = true;
  }

  std::string_view failure() const override { return failure_; }

  void fail(std::string text) {
    if (failure_.empty()) failure_ = std::move(text);
  }

  x64::NativeEntry entry_;
  std::vector<uint8_t> buffer_;  // one brain's code before it goes into the code area
  std::optional<BrainGenerator> generator_;
  CodeArea* code_ = nullptr;
  uint32_t start_ = 0;
  std::string failure_;
  bool finished_ = false;
  uint32_t loadedArguments_ = 0;  // bit p: parameter p was loaded since the last call
  bool lastWasCall_ = false;      // the accumulator holds a handler's answer, untouched
  PendingArguments pending_;
  CheckedEmitter checked_;
};

}  // namespace

bool x64BackendBuilt() { return true; }

std::unique_ptr<BrainBackend> makeX64Backend(std::string* problem) {
  auto backend = std::make_unique<X64Backend>();
  if (!backend->ready()) {
    if (problem != nullptr)
      *problem = "The x64 brain back end cannot run: the system refuses executable memory";
    return nullptr;
  }
  return backend;
}

}  // namespace quarn

#else

namespace quarn {

bool x64BackendBuilt() { return false; }

std::unique_ptr<BrainBackend> makeX64Backend(std::string* problem) {
  if (problem != nullptr) *problem = "The x64 brain back end is not available on this processor";
  return nullptr;
}

}  // namespace quarn

#endif
