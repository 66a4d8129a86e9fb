#include "brain/backends/interp_backend.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "brain/backends/brain_semantics.h"
#include "brain/backends/checked_emitter.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/compiler/instruction_table.h"
#include "world/element_handle.h"

namespace quarn {

namespace {

namespace sem = brain_semantics;

// One instruction is 8 bytes: an operation, three small fields and a 32-bit value. Operand
// kinds are folded into the operation so that the loop does one dispatch per instruction.
enum class Op : uint8_t {
  Return,
  AccConstant,   // acc = value
  AccVariable,   // acc = record word at byte `value`, negated when b
  AccTemporary,  // acc = temporary slot `value`, negated when b
  AccElement,    // acc = current handle + value
  Negate,
  ArgConstant,  // argument a = ... (the same four forms)
  ArgVariable,
  ArgTemporary,
  ArgElement,
  BinConstant,  // acc = acc (operator a) operand, negated when b (the same first three forms)
  BinVariable,
  BinTemporary,
  StoreTemporary,  // slot `value` = acc
  AssignVariable,  // record word at byte `value` = acc
  Call,            // instruction `value` with the arguments loaded since the last call
  JumpIfZero,      // to code offset `value` when acc is 0
  Jump,
  Gosub,
};

struct Instruction {
  Op op = Op::Return;
  uint8_t a = 0;
  uint8_t b = 0;
  uint8_t c = 0;
  int32_t value = 0;
};
static_assert(sizeof(Instruction) == 8);
constexpr uint32_t kInstructionBytes = sizeof(Instruction);

constexpr int kControlStackEntries = kMaxOpenIfBlocks;

constexpr uint8_t kindOffset(OperandKind k) {
  switch (k) {
    case OperandKind::Constant:
    case OperandKind::String:
      return 0;
    case OperandKind::Variable:
      return 1;
    case OperandKind::Temporary:
      return 2;
    case OperandKind::ElementReference:
      return 3;
  }
  return 0;
}

constexpr Op shifted(Op base, uint8_t by) { return static_cast<Op>(static_cast<uint8_t>(base) + by); }

class InterpBackend final : public BrainBackend, private Emitter {
 public:
  InterpBackend() { fixups_.reserve(256); }

  BrainBackendKind kind() const override { return BrainBackendKind::Interp; }
  uint32_t emptyBrainBytes() const override { return kInstructionBytes; }

  Emitter& beginBrain(CodeArea& code) override {
    code_ = &code;
    entry_ = code.position();
    failure_.clear();
    finished_ = false;
    labels_.fill(0);
    fixups_.clear();
    openBlocks_ = 0;
    checked_.begin(*this);
    return checked_;
  }

  uint32_t closeBrain(bool keep) override {
    uint32_t entry = entry_;
    if (!keep || !finished_ || !failure_.empty()) {
      code_->rewind(entry_);
      if (code_->room() >= kInstructionBytes) {
        append(Instruction{});
      } else {
        // Not even a lone return fits: every brain so far ends with one, so the last of them
        // serves as this brain's empty brain.
        entry = code_->position() - kInstructionBytes;
      }
    }
    code_->markBrainStart(entry);
    return CodeArea::entryAddress(entry);
  }

  BrainRunStatus run(const CodeArea& code, uint32_t entry, int32_t elementHandle,
                     const BrainRunContext& context, uint32_t& budget) override;

 private:
  // Emitter: operations arrive checked (CheckedEmitter); only the code area's room is left to
  // this back end.
  void loadArgument(int parameter, const Operand& value) override {
    emitOperand(Op::ArgConstant, value, static_cast<uint8_t>(parameter));
  }
  void callInstruction(int instructionIndex, int argumentCount) override {
    emit({Op::Call, static_cast<uint8_t>(argumentCount), 0, 0, instructionIndex});
  }
  void loadAccumulator(const Operand& value) override { emitOperand(Op::AccConstant, value, 0); }
  void negateAccumulator() override { emit({Op::Negate, 0, 0, 0, 0}); }
  void binaryOperation(BinaryOperator op, const Operand& left, const Operand& right) override {
    emitOperand(Op::AccConstant, left, 0);
    Instruction in = operandInstruction(Op::BinConstant, right);
    in.a = static_cast<uint8_t>(op);
    emit(in);
  }
  void storeTemporary(int slot) override { emit({Op::StoreTemporary, 0, 0, 0, slot}); }
  void assignVariable(int32_t offset) override { emit({Op::AssignVariable, 0, 0, 0, offset}); }

  void beginIf() override {
    uint32_t at = code_->position();
    if (emit({Op::JumpIfZero, 0, 0, 0, 0})) controlStack_[openBlocks_++] = at;
  }
  void beginElse() override {
    uint32_t at = code_->position();
    if (!emit({Op::Jump, 0, 0, 0, 0})) return;
    patchTarget(controlStack_[openBlocks_ - 1], code_->position());
    controlStack_[openBlocks_ - 1] = at;
  }
  void endIf() override { patchTarget(controlStack_[--openBlocks_], code_->position()); }

  void defineLabel(int label) override { labels_[static_cast<size_t>(label)] = code_->position(); }
  void gotoLabel(int label) override { jumpToLabel(Op::Jump, label); }
  void gosubLabel(int label) override { jumpToLabel(Op::Gosub, label); }
  void returnFromBrain() override { emit({Op::Return, 0, 0, 0, 0}); }

  void finishBrain() override {
    if (!emit(Instruction{}, true)) return;
    for (const auto& [at, label] : fixups_) patchTarget(at, labels_[static_cast<size_t>(label)]);
    if (failure_.empty()) finished_ = true;
  }

  std::string_view failure() const override { return failure_; }

  void fail(std::string text) {
    if (failure_.empty()) failure_ = std::move(text);
  }

  // Every instruction but a brain's closing return leaves room for one more return, so that a
  // brain that runs out of space can still be closed or replaced by an empty brain.
  bool emit(const Instruction& in, bool closing = false) {
    if (!failure_.empty()) return false;
    uint32_t need = closing ? kInstructionBytes : 2 * kInstructionBytes;
    if (code_->room() < need) {
      fail("Brain code area full: the brains of this project need more than " +
           std::to_string(kCodeAreaBytes) + " bytes of code!");
      return false;
    }
    return append(in);
  }
  bool append(const Instruction& in) {
    std::array<uint8_t, kInstructionBytes> bytes;
    std::memcpy(bytes.data(), &in, kInstructionBytes);
    return code_->append(bytes);
  }

  void patchTarget(uint32_t at, uint32_t target) {
    std::array<uint8_t, 4> bytes;
    std::memcpy(bytes.data(), &target, 4);
    if (!code_->patch(at + 4, bytes)) fail("Brain code could not be patched!");
  }

  static Instruction operandInstruction(Op base, const Operand& v) {
    Instruction in;
    in.value = v.value;
    in.op = shifted(base, kindOffset(v.kind));
    in.b = v.negated && (v.kind == OperandKind::Variable || v.kind == OperandKind::Temporary) ? 1 : 0;
    return in;
  }
  void emitOperand(Op base, const Operand& v, uint8_t a) {
    Instruction in = operandInstruction(base, v);
    in.a = a;
    emit(in);
  }

  void jumpToLabel(Op op, int label) {
    uint32_t at = code_->position();
    if (emit({op, 0, 0, 0, 0})) fixups_.emplace_back(at, label);
  }

  CodeArea* code_ = nullptr;
  uint32_t entry_ = 0;
  std::string failure_;
  bool finished_ = false;
  std::array<uint32_t, kMaxLabels> labels_{};     // code offset of each defined label
  std::vector<std::pair<uint32_t, int>> fixups_;  // where a jump to a label waits for its target
  std::array<uint32_t, kControlStackEntries> controlStack_{};
  int openBlocks_ = 0;
  CheckedEmitter checked_;
};

inline int32_t readWord(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

BrainRunStatus InterpBackend::run(const CodeArea& code, uint32_t entry, int32_t elementHandle,
                                  const BrainRunContext& context, uint32_t& budget) {
  int64_t start = code.offsetOf(entry);
  if (start < 0 || !code.isBrainStart(static_cast<uint32_t>(start))) return BrainRunStatus::BadEntry;
  ElementRecord* record = elementRecord(*context.memory, elementHandle);
  if (record == nullptr) return BrainRunStatus::BadElement;

  uint8_t* rec = reinterpret_cast<uint8_t*>(record);
  int32_t* temps = context.memory->at<int32_t>(Arena::CompilerTemporaries);
  const uint8_t* base = code.bytes();
  const uint32_t end = code.position();

  std::array<uint32_t, kMaxGosubDepth> returns;
  int depth = 0;
  InstructionArguments args{};
  int32_t acc = 0;
  uint32_t pc = static_cast<uint32_t>(start);
  // The budget is shared with brains that handlers run in turn: kept in a local here and
  // handed back around every call and on every way out.
  uint32_t left = budget;
  auto stop = [&](BrainRunStatus s) {
    budget = left;
    return s;
  };

  auto operand = [&](Op op, const Instruction& in, Op base0) -> int32_t {
    switch (static_cast<uint8_t>(op) - static_cast<uint8_t>(base0)) {
      case 0:
        return in.value;
      case 1:
        return sem::loadedValue(OperandKind::Variable, readWord(rec + in.value), in.b != 0, 0);
      case 2:
        return sem::loadedValue(OperandKind::Temporary, temps[in.value], in.b != 0, 0);
      default:
        return sem::loadedValue(OperandKind::ElementReference, in.value, false, elementHandle);
    }
  };

  for (;;) {
    if (pc >= end || end - pc < kInstructionBytes) return stop(BrainRunStatus::BadEntry);
    Instruction in;
    std::memcpy(&in, base + pc, kInstructionBytes);
    const uint32_t here = pc;
    pc += kInstructionBytes;
    switch (in.op) {
      case Op::Return:
        if (depth == 0) return stop(BrainRunStatus::Returned);
        pc = returns[static_cast<size_t>(--depth)];
        break;
      case Op::AccConstant:
      case Op::AccVariable:
      case Op::AccTemporary:
      case Op::AccElement:
        acc = operand(in.op, in, Op::AccConstant);
        break;
      case Op::Negate:
        acc = sem::negate(acc);
        break;
      case Op::ArgConstant:
      case Op::ArgVariable:
      case Op::ArgTemporary:
      case Op::ArgElement:
        args[in.a] = operand(in.op, in, Op::ArgConstant);
        break;
      case Op::BinConstant:
        acc = sem::binaryResult(static_cast<BinaryOperator>(in.a), acc, in.value, false);
        break;
      case Op::BinVariable:
        acc = sem::binaryResult(static_cast<BinaryOperator>(in.a), acc, readWord(rec + in.value), in.b != 0);
        break;
      case Op::BinTemporary:
        acc = sem::binaryResult(static_cast<BinaryOperator>(in.a), acc, temps[in.value], in.b != 0);
        break;
      case Op::StoreTemporary:
        temps[in.value] = acc;
        break;
      case Op::AssignVariable:
        std::memcpy(rec + in.value, &acc, 4);
        break;
      case Op::Call: {
        Handler h = context.handlers != nullptr ? handlerFor(*context.handlers, in.value) : nullptr;
        if (h != nullptr) {
          budget = left;
          acc = h(context.engine, args[0], args[1], args[2], args[3], args[4]);
          left = budget;
        } else {
          acc = context.errors != nullptr ? raiseNotAvailable(*context.errors, in.value) : 0;
        }
        args = {};
        break;
      }
      case Op::JumpIfZero:
        if (acc == 0) pc = static_cast<uint32_t>(in.value);
        break;
      case Op::Jump:
        if (static_cast<uint32_t>(in.value) <= here) {
          if (left == 0) return stop(BrainRunStatus::Runaway);
          --left;
        }
        pc = static_cast<uint32_t>(in.value);
        break;
      case Op::Gosub:
        if (left == 0) return stop(BrainRunStatus::Runaway);
        --left;
        if (depth == kMaxGosubDepth) return stop(BrainRunStatus::TooDeep);
        returns[static_cast<size_t>(depth++)] = pc;
        pc = static_cast<uint32_t>(in.value);
        break;
      default:
        return stop(BrainRunStatus::BadEntry);
    }
  }
}

}  // namespace

std::unique_ptr<BrainBackend> makeInterpBackend() { return std::make_unique<InterpBackend>(); }

}  // namespace quarn
