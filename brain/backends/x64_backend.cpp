#include "brain/backends/x64_backend.h"

#if defined(__x86_64__) && defined(__linux__)

#include <optional>
#include <string>
#include <vector>

#include "core/engine_string.h"
#include "brain/backends/x64_brain_generator.h"
#include "brain/backends/x64_internal.h"
#include "world/element_handle.h"

namespace quarn {

namespace {

using x64::BrainGenerator;

constexpr int32_t kLastVariableOffset = kRecordBytes - 4;
constexpr int32_t kTemporarySlots = static_cast<int32_t>(arenaCapacity(Arena::CompilerTemporaries) / 4);
constexpr uint8_t kReturnByte = 0xC3;  // ret: an empty brain
static_assert(arenaCapacity(Arena::ElementTable) == kElementCount * kRecordBytes);

// Handlers for a context without a table: every instruction is not available.
constexpr HandlerTable kNoHandlers{};

// Which offsets of the code area start a brain, so that a run never enters the middle of an
// instruction whatever number an element's `brain_entry` holds.
class EntrySet {
 public:
  EntrySet() : bits_((kCodeAreaBytes + 63) / 64, 0) {}

  bool contains(uint32_t offset) const {
    return offset < kCodeAreaBytes && (bits_[offset / 64] >> (offset % 64) & 1u) != 0;
  }
  void add(uint32_t offset) {
    bits_[offset / 64] |= uint64_t{1} << (offset % 64);
    if (offset >= end_) end_ = offset + 1;
  }
  // Forgets the entries at `offset` and after: that code is being written anew.
  void forgetFrom(uint32_t offset) {
    for (uint32_t o = offset; o < end_; ++o) bits_[o / 64] &= ~(uint64_t{1} << (o % 64));
    if (offset < end_) end_ = offset;
  }

 private:
  std::vector<uint64_t> bits_;
  uint32_t end_ = 0;
};

class X64Backend final : public BrainBackend, private Emitter {
 public:
  X64Backend() : buffer_(kCodeAreaBytes) {}

  bool ready() const { return entry_.ready(); }

  BrainBackendKind kind() const override { return BrainBackendKind::X64; }
  uint32_t emptyBrainBytes() const override { return 1; }

  Emitter& beginBrain(CodeArea& code) override {
    code_ = &code;
    start_ = code.position();
    entries_.forgetFrom(start_);
    failure_.clear();
    finished_ = false;
    defined_.fill(false);
    used_.fill(false);
    loadedArguments_ = 0;
    generator_.reset();
    generator_.emplace(buffer_.data(), code.room());
    return *this;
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
    entries_.add(entry);
    return CodeArea::entryAddress(entry);
  }

  bool sealCode(CodeArea& code) override { return code.makeExecutable(); }

  BrainRunStatus run(const CodeArea& code, uint32_t entry, int32_t elementHandle,
                     const BrainRunContext& context, uint32_t& budget) override {
    const int64_t offset = code.offsetOf(entry);
    if (&code != code_ || offset < 0 || !entries_.contains(static_cast<uint32_t>(offset)))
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
  // Emitter: every operation is checked here, then generated. A full buffer (the code area's
  // room) ends the brain with the same message the portable back end gives.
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

  void loadArgument(int parameter, const Operand& value) override {
    if (parameter < 0 || parameter >= kMaxInstructionParameters) {
      fail("Instruction argument out of range!");
      return;
    }
    if (!operandValid(value, true)) return;
    loadedArguments_ |= 1u << parameter;
    generate([&](BrainGenerator& g) { g.loadArgument(parameter, value); });
  }
  void callInstruction(int instructionIndex, int argumentCount) override {
    if (instructionIndex < 0 || instructionIndex >= kInstructionCount || argumentCount < 0 ||
        argumentCount > kMaxInstructionParameters) {
      fail("Unknown instruction!");
      return;
    }
    const uint32_t loaded = loadedArguments_;
    loadedArguments_ = 0;
    generate([&](BrainGenerator& g) { g.callInstruction(instructionIndex, loaded); });
  }
  void loadAccumulator(const Operand& value) override {
    if (!operandValid(value, true)) return;
    generate([&](BrainGenerator& g) { g.loadAccumulator(value); });
  }
  void negateAccumulator() override {
    generate([&](BrainGenerator& g) { g.negateAccumulator(); });
  }
  void binaryOperation(BinaryOperator op, const Operand& left, const Operand& right) override {
    if (static_cast<int>(op) >= kBinaryOperatorCount) {
      fail("Unknown operator!");
      return;
    }
    if (!operandValid(left, true) || !operandValid(right, false)) return;
    const bool keepArgument2 = (loadedArguments_ & 2u) != 0;
    generate([&](BrainGenerator& g) { g.binaryOperation(op, left, right, keepArgument2); });
  }
  void storeTemporary(int slot) override {
    if (!temporaryValid(slot)) return;
    generate([&](BrainGenerator& g) { g.storeTemporary(slot); });
  }
  void assignVariable(int32_t offset) override {
    if (!variableOffsetValid(offset)) return;
    generate([&](BrainGenerator& g) { g.assignVariable(offset); });
  }

  void beginIf() override {
    if (generator_ && generator_->openIfs() >= kMaxOpenIfBlocks) {
      fail("Too many nested if blocks!");
      return;
    }
    generate([&](BrainGenerator& g) { g.beginIf(); });
  }
  void beginElse() override {
    if (!ifOpen()) return;
    generate([&](BrainGenerator& g) { g.beginElse(); });
  }
  void endIf() override {
    if (!ifOpen()) return;
    generate([&](BrainGenerator& g) { g.endIf(); });
  }

  void defineLabel(int label) override {
    if (!labelValid(label)) return;
    if (defined_[static_cast<size_t>(label)]) {
      fail("Label already defined");
      return;
    }
    defined_[static_cast<size_t>(label)] = true;
    generate([&](BrainGenerator& g) { g.defineLabel(label); });
  }
  void gotoLabel(int label) override {
    if (!labelValid(label)) return;
    used_[static_cast<size_t>(label)] = true;
    const bool backward = defined_[static_cast<size_t>(label)];
    generate([&](BrainGenerator& g) { g.gotoLabel(label, backward); });
  }
  void gosubLabel(int label) override {
    if (!labelValid(label)) return;
    used_[static_cast<size_t>(label)] = true;
    generate([&](BrainGenerator& g) { g.gosubLabel(label); });
  }
  void returnFromBrain() override {
    generate([&](BrainGenerator& g) { g.returnFromBrain(); });
  }

  void finishBrain() override {
    if (!failure_.empty() || !generator_) return;
    if (generator_->openIfs() != 0) {
      fail(std::string(kNestingMessage));
      return;
    }
    for (int l = 0; l < kMaxLabels; ++l) {
      if (used_[static_cast<size_t>(l)] && !defined_[static_cast<size_t>(l)]) {
        fail("A goto or gosub names a label that is not defined!");
        return;
      }
    }
    generate([&](BrainGenerator& g) { g.finish(); });
    if (failure_.empty()) finished_ = true;
  }

  std::string_view failure() const override { return failure_; }

  void fail(std::string text) {
    if (failure_.empty()) failure_ = std::move(text);
  }

  bool ifOpen() {
    if (generator_ && generator_->openIfs() > 0) return true;
    fail(std::string(kNestingMessage));
    return false;
  }
  bool variableOffsetValid(int32_t offset) {
    if (offset >= 0 && offset <= kLastVariableOffset) return true;
    fail("Variable outside the element record!");
    return false;
  }
  bool temporaryValid(int slot) {
    if (slot >= 0 && slot < kTemporarySlots) return true;
    fail("Expression too complex: out of temporary values!");
    return false;
  }
  bool labelValid(int label) {
    if (label >= 0 && label < kMaxLabels) return true;
    fail("Too many labels: at most " + std::to_string(kMaxLabels) + " in one brain!");
    return false;
  }
  bool operandValid(const Operand& v, bool elementAllowed) {
    switch (v.kind) {
      case OperandKind::Variable:
        return variableOffsetValid(v.value);
      case OperandKind::Temporary:
        return temporaryValid(v.value);
      case OperandKind::ElementReference:
        if (elementAllowed) return true;
        fail("Variable 'element' must be left operand");
        return false;
      case OperandKind::Constant:
      case OperandKind::String:
        return true;
    }
    fail("Unknown operand!");
    return false;
  }

  x64::NativeEntry entry_;
  std::vector<uint8_t> buffer_;  // one brain's code before it goes into the code area
  std::optional<BrainGenerator> generator_;
  CodeArea* code_ = nullptr;
  uint32_t start_ = 0;
  EntrySet entries_;
  std::string failure_;
  bool finished_ = false;
  std::array<bool, kMaxLabels> defined_{};
  std::array<bool, kMaxLabels> used_{};
  uint32_t loadedArguments_ = 0;  // bit p: parameter p was loaded since the last call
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
