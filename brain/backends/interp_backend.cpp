#include "brain/backends/interp_backend.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "brain/backends/brain_semantics.h"
#include "brain/backends/checked_emitter.h"
#include "brain/backends/pure_instructions.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/compiler/instruction_table.h"
#include "world/element_handle.h"

namespace quarn {

namespace {

namespace sem = brain_semantics;

// One instruction is 8 bytes: an operation, a byte, a 16-bit field and a 32-bit value. Operand
// kinds are folded into the operation, and the frequent pairs of operations are one
// instruction (a load and an operation on it; a call and the store of its result), so that
// the loop does one dispatch for each.
//
// Operand fields: a constant is its value; a variable is its byte offset in the record; a
// temporary is its slot; an element reference is its distance from the current element.
enum class Op : uint8_t {
  Return,
  AccConstant,   // acc = value
  AccVariable,   // acc = variable `value`, negated when a
  AccTemporary,  // acc = temporary `value`, negated when a
  AccElement,    // acc = current handle + value
  Negate,
  ArgConstant,   // argument a = value
  ArgVariable,   // argument a = variable `value`, negated when b
  ArgTemporary,  // argument a = temporary `value`, negated when b
  ArgElement,    // argument a = current handle + value
  // acc = left (operator) right: one operation for each form (BinForm) and operator, at
  // binaryOp(form, operator). The right operand is negated when a & 16 and the left
  // one when a & 32. The left operand is the accumulator, or the variable / temporary in b;
  // the right operand is in value. The Const forms have the left constant in value and the
  // right operand in b.
  BinFirst,
  StoreTemporary = BinFirst + 11 * kBinaryOperatorCount,  // temporary `value` = acc
  AssignVariable,                                         // variable `value` = acc
  // Instruction `value` with the arguments loaded since the last call; when b is not 0 the
  // result is stored into temporary b - 1 as well.
  Call,
  // The pure instruction a (PureInstruction) computed in place; b as for Call.
  Pure,
  JumpIfZero,  // to code offset `value` when acc is 0
  Jump,
  Gosub,
  Count,
};

// The operand forms of a two-operand operation, in their order among the operations.
// clang-format off
#define QUARN_INTERP_BIN_FORMS(X) \
  X(AccConst) X(AccVar) X(AccTemp) X(VarConst) X(VarVar) X(VarTemp) X(TempConst) X(TempVar) \
  X(TempTemp) X(ConstVar) X(ConstTemp)
#define QUARN_INTERP_OPERATORS(X, form) \
  X(form, Divide) X(form, Multiply) X(form, Subtract) X(form, Add) X(form, Equal) \
  X(form, NotEqual) X(form, Less) X(form, Greater) X(form, LessOrEqual) X(form, GreaterOrEqual) \
  X(form, Or) X(form, And) X(form, Xor)
#define QUARN_INTERP_BIN_FORMS_AND_OPERATORS(X) \
  QUARN_INTERP_OPERATORS(X, AccConst) QUARN_INTERP_OPERATORS(X, AccVar) \
  QUARN_INTERP_OPERATORS(X, AccTemp) QUARN_INTERP_OPERATORS(X, VarConst) \
  QUARN_INTERP_OPERATORS(X, VarVar) QUARN_INTERP_OPERATORS(X, VarTemp) \
  QUARN_INTERP_OPERATORS(X, TempConst) QUARN_INTERP_OPERATORS(X, TempVar) \
  QUARN_INTERP_OPERATORS(X, TempTemp) QUARN_INTERP_OPERATORS(X, ConstVar) \
  QUARN_INTERP_OPERATORS(X, ConstTemp)
// clang-format on
#define QUARN_INTERP_FORM_ENUM(form) form,
enum class BinForm : uint8_t { QUARN_INTERP_BIN_FORMS(QUARN_INTERP_FORM_ENUM) Count };
#undef QUARN_INTERP_FORM_ENUM
static_assert(static_cast<int>(BinForm::Count) == 11, "Op::StoreTemporary follows the last form");

constexpr Op binaryOp(BinForm form, BinaryOperator op) {
  return static_cast<Op>(static_cast<int>(Op::BinFirst) + static_cast<int>(form) * kBinaryOperatorCount +
                         static_cast<int>(op));
}
constexpr BinForm shiftedForm(BinForm base, uint8_t by) {
  return static_cast<BinForm>(static_cast<uint8_t>(base) + by);
}

struct Instruction {
  Op op = Op::Return;
  uint8_t a = 0;
  uint16_t b = 0;
  int32_t value = 0;
};
static_assert(sizeof(Instruction) == 8);
constexpr uint32_t kInstructionBytes = sizeof(Instruction);
static_assert(kRecordBytes <= 0xFFFF && arenaCapacity(Arena::CompilerTemporaries) / 4 < 0xFFFF,
              "variable offsets and temporary slots fit the 16-bit field");

constexpr int kControlStackEntries = kMaxOpenIfBlocks;
constexpr uint8_t kRightNegated = 16;
constexpr uint8_t kLeftNegated = 32;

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

constexpr bool isConstant(const Operand& v) {
  return v.kind == OperandKind::Constant || v.kind == OperandKind::String;
}
constexpr bool isSlot(const Operand& v) {
  return v.kind == OperandKind::Variable || v.kind == OperandKind::Temporary;
}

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
    pending_.clear();
    fusable_ = false;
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
  // this back end. Argument loads wait for their call (PendingArguments); every other
  // operation first emits them.
  void loadArgument(int parameter, const Operand& value) override { pending_.add(parameter, value); }
  void callInstruction(int instructionIndex, int argumentCount) override {
    const PureInstruction pure = pureInstruction(compiledFor(), instructionIndex);
    BinaryOperator op{};
    if (pure != PureInstruction::None) {
      if (pureAsOperator(pure, op) && pending_.exactly(argumentCount) &&
          pending_[1].kind != OperandKind::ElementReference) {
        const Operand left = pending_[0];
        const Operand right = pending_[1];
        pending_.clear();
        binaryOperation(op, left, right);
        return;
      }
      emitArguments();
      emit({Op::Pure, static_cast<uint8_t>(pure), 0, 0}, true);
      return;
    }
    emitArguments();
    emit({Op::Call, static_cast<uint8_t>(argumentCount), 0, instructionIndex}, true);
  }
  void loadAccumulator(const Operand& value) override {
    emitArguments();
    emitOperand(Op::AccConstant, value, 0);
  }
  void negateAccumulator() override {
    emitArguments();
    emit({Op::Negate, 0, 0, 0});
  }
  void binaryOperation(BinaryOperator op, const Operand& left, const Operand& right) override {
    emitArguments();
    const uint8_t rightNegated = isSlot(right) && right.negated ? kRightNegated : 0;
    const uint8_t leftNegated = isSlot(left) && left.negated ? kLeftNegated : 0;
    const uint8_t a = static_cast<uint8_t>(static_cast<uint8_t>(op) | rightNegated | leftNegated);
    if (isConstant(left) && isConstant(right)) {
      emit({Op::AccConstant, 0, 0, sem::binaryResult(op, left.value, right.value, false)});
      return;
    }
    if (isConstant(left)) {
      const BinForm form = right.kind == OperandKind::Variable ? BinForm::ConstVar : BinForm::ConstTemp;
      emit({binaryOp(form, op), a, static_cast<uint16_t>(right.value), left.value});
      return;
    }
    if (isSlot(left)) {
      const BinForm base = left.kind == OperandKind::Variable ? BinForm::VarConst : BinForm::TempConst;
      emit({binaryOp(shiftedForm(base, kindOffset(right.kind)), op), a, static_cast<uint16_t>(left.value),
            right.value});
      return;
    }
    emitOperand(Op::AccConstant, left, 0);
    emit({binaryOp(shiftedForm(BinForm::AccConst, kindOffset(right.kind)), op),
          static_cast<uint8_t>(a & ~kLeftNegated), 0, right.value});
  }
  void storeTemporary(int slot) override {
    emitArguments();
    // A call's result goes into its temporary within the call's instruction, unless a jump
    // may land between the two.
    if (fusable_ && failure_.empty()) {
      const uint32_t at = code_->position() - kInstructionBytes;
      Instruction last;
      std::memcpy(&last, code_->bytes() + at, kInstructionBytes);
      last.b = static_cast<uint16_t>(slot + 1);
      std::array<uint8_t, kInstructionBytes> bytes;
      std::memcpy(bytes.data(), &last, kInstructionBytes);
      fusable_ = false;
      if (code_->patch(at, bytes)) return;
    }
    emit({Op::StoreTemporary, 0, 0, slot});
  }
  void assignVariable(int32_t offset) override {
    emitArguments();
    emit({Op::AssignVariable, 0, 0, offset});
  }

  void beginIf() override {
    emitArguments();
    uint32_t at = code_->position();
    if (emit({Op::JumpIfZero, 0, 0, 0})) controlStack_[openBlocks_++] = at;
  }
  void beginElse() override {
    emitArguments();
    uint32_t at = code_->position();
    if (!emit({Op::Jump, 0, 0, 0})) return;
    patchTarget(controlStack_[openBlocks_ - 1], code_->position());
    controlStack_[openBlocks_ - 1] = at;
    fusable_ = false;
  }
  void endIf() override {
    emitArguments();
    patchTarget(controlStack_[--openBlocks_], code_->position());
    fusable_ = false;
  }

  void defineLabel(int label) override {
    emitArguments();
    labels_[static_cast<size_t>(label)] = code_->position();
    fusable_ = false;
  }
  void gotoLabel(int label) override { jumpToLabel(Op::Jump, label); }
  void gosubLabel(int label) override { jumpToLabel(Op::Gosub, label); }
  void returnFromBrain() override {
    emitArguments();
    emit({Op::Return, 0, 0, 0});
  }

  void finishBrain() override {
    emitArguments();
    if (!emit(Instruction{}, false, true)) return;
    for (const auto& [at, label] : fixups_) patchTarget(at, labels_[static_cast<size_t>(label)]);
    if (failure_.empty()) finished_ = true;
  }

  std::string_view failure() const override { return failure_; }

  void fail(std::string text) {
    if (failure_.empty()) failure_ = std::move(text);
  }

  // Every instruction but a brain's closing return leaves room for one more return, so that a
  // brain that runs out of space can still be closed or replaced by an empty brain.
  // `fusable`: the instruction may take the store of its result (a call).
  bool emit(const Instruction& in, bool fusable = false, bool closing = false) {
    fusable_ = false;
    if (!failure_.empty()) return false;
    uint32_t need = closing ? kInstructionBytes : 2 * kInstructionBytes;
    if (code_->room() < need) {
      fail("Brain code area full: the brains of this project need more than " +
           std::to_string(kCodeAreaBytes) + " bytes of code!");
      return false;
    }
    fusable_ = fusable;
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

  void emitOperand(Op base, const Operand& v, uint8_t parameter) {
    Instruction in;
    in.op = shifted(base, kindOffset(v.kind));
    in.value = v.value;
    const uint8_t negated = isSlot(v) && v.negated ? 1 : 0;
    if (base == Op::AccConstant) {
      in.a = negated;
    } else {
      in.a = parameter;
      in.b = negated;
    }
    emit(in);
  }
  void emitArguments() {
    if (pending_.empty()) return;
    const uint32_t mask = pending_.mask();
    pending_.clear();
    for (int p = 0; p < kMaxInstructionParameters; ++p) {
      if ((mask & (1u << p)) != 0) emitOperand(Op::ArgConstant, pending_[p], static_cast<uint8_t>(p));
    }
  }

  void jumpToLabel(Op op, int label) {
    emitArguments();
    uint32_t at = code_->position();
    if (emit({op, 0, 0, 0})) fixups_.emplace_back(at, label);
  }

  CodeArea* code_ = nullptr;
  uint32_t entry_ = 0;
  std::string failure_;
  bool finished_ = false;
  std::array<uint32_t, kMaxLabels> labels_{};     // code offset of each defined label
  std::vector<std::pair<uint32_t, int>> fixups_;  // where a jump to a label waits for its target
  std::array<uint32_t, kControlStackEntries> controlStack_{};
  int openBlocks_ = 0;
  PendingArguments pending_;
  bool fusable_ = false;  // the last instruction is a call that may take the next store
  CheckedEmitter checked_;
};

inline int32_t readWord(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline int32_t negatedIf(int32_t v, bool negated) { return negated ? sem::negate(v) : v; }

// The loop is directly threaded through label addresses, an extension of GCC and Clang.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
BrainRunStatus InterpBackend::run(const CodeArea& code, uint32_t entry, int32_t elementHandle,
                                  const BrainRunContext& context, uint32_t& budget) {
  if (context.handlers != compiledFor()) return BrainRunStatus::OtherHandlers;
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
  auto variable = [&](int32_t offset) { return readWord(rec + offset); };

  // A call's result, stored into its temporary when the instruction says so.
  auto result = [&](const Instruction& in, int32_t value) {
    acc = value;
    if (in.b != 0) temps[in.b - 1] = value;
    args = {};
  };

  Instruction in;
  // Direct threading: every instruction's code ends with its own jump to the next one's.
#define QUARN_INTERP_TARGET(name) &&op_##name,
#define QUARN_INTERP_BIN_TARGET(form, oper) &&op_##form##_##oper,
  // clang-format off
  static void* const kTargets[] = {
      QUARN_INTERP_TARGET(Return) QUARN_INTERP_TARGET(AccConstant) QUARN_INTERP_TARGET(AccVariable)
      QUARN_INTERP_TARGET(AccTemporary) QUARN_INTERP_TARGET(AccElement) QUARN_INTERP_TARGET(Negate)
      QUARN_INTERP_TARGET(ArgConstant) QUARN_INTERP_TARGET(ArgVariable) QUARN_INTERP_TARGET(ArgTemporary)
      QUARN_INTERP_TARGET(ArgElement)
      QUARN_INTERP_BIN_FORMS_AND_OPERATORS(QUARN_INTERP_BIN_TARGET)
      QUARN_INTERP_TARGET(StoreTemporary) QUARN_INTERP_TARGET(AssignVariable) QUARN_INTERP_TARGET(Call)
      QUARN_INTERP_TARGET(Pure) QUARN_INTERP_TARGET(JumpIfZero) QUARN_INTERP_TARGET(Jump)
      QUARN_INTERP_TARGET(Gosub)
  };
  // clang-format on
#undef QUARN_INTERP_TARGET
#undef QUARN_INTERP_BIN_TARGET
  static_assert(std::size(kTargets) == static_cast<size_t>(Op::Count));
#define QUARN_INTERP_NEXT()                                             \
  do {                                                                  \
    std::memcpy(&in, base + pc, kInstructionBytes);                     \
    pc += kInstructionBytes;                                            \
    if (static_cast<uint8_t>(in.op) >= static_cast<uint8_t>(Op::Count)) \
      return stop(BrainRunStatus::BadEntry);                            \
    goto* kTargets[static_cast<uint8_t>(in.op)];                        \
  } while (false)
  // A jump lands only where the compiler put an instruction of this brain; the test keeps a
  // damaged target from reading past the code.
#define QUARN_INTERP_JUMP(target)                                                         \
  do {                                                                                    \
    pc = static_cast<uint32_t>(target);                                                   \
    if (pc >= end || end - pc < kInstructionBytes) return stop(BrainRunStatus::BadEntry); \
  } while (false)

  QUARN_INTERP_NEXT();

op_Return:
  if (depth == 0) return stop(BrainRunStatus::Returned);
  pc = returns[static_cast<size_t>(--depth)];
  QUARN_INTERP_NEXT();
op_AccConstant:
  acc = in.value;
  QUARN_INTERP_NEXT();
op_AccVariable:
  acc = negatedIf(variable(in.value), in.a != 0);
  QUARN_INTERP_NEXT();
op_AccTemporary:
  acc = negatedIf(temps[in.value], in.a != 0);
  QUARN_INTERP_NEXT();
op_AccElement:
  acc = sem::loadedValue(OperandKind::ElementReference, in.value, false, elementHandle);
  QUARN_INTERP_NEXT();
op_Negate:
  acc = sem::negate(acc);
  QUARN_INTERP_NEXT();
op_ArgConstant:
  args[in.a] = in.value;
  QUARN_INTERP_NEXT();
op_ArgVariable:
  args[in.a] = negatedIf(variable(in.value), in.b != 0);
  QUARN_INTERP_NEXT();
op_ArgTemporary:
  args[in.a] = negatedIf(temps[in.value], in.b != 0);
  QUARN_INTERP_NEXT();
op_ArgElement:
  args[in.a] = sem::loadedValue(OperandKind::ElementReference, in.value, false, elementHandle);
  QUARN_INTERP_NEXT();
  // Each form and operator has its own code: the operator is a constant there.
#define QUARN_INTERP_BIN_CODE(form, oper)                                                                \
  op_##form##_##oper : acc = sem::binaryResult(BinaryOperator::oper,                                     \
                                               negatedIf(QUARN_LEFT_##form, (in.a & kLeftNegated) != 0), \
                                               QUARN_RIGHT_##form, (in.a & kRightNegated) != 0);         \
  QUARN_INTERP_NEXT();
#define QUARN_LEFT_AccConst acc
#define QUARN_LEFT_AccVar acc
#define QUARN_LEFT_AccTemp acc
#define QUARN_LEFT_VarConst variable(in.b)
#define QUARN_LEFT_VarVar variable(in.b)
#define QUARN_LEFT_VarTemp variable(in.b)
#define QUARN_LEFT_TempConst temps[in.b]
#define QUARN_LEFT_TempVar temps[in.b]
#define QUARN_LEFT_TempTemp temps[in.b]
#define QUARN_LEFT_ConstVar in.value
#define QUARN_LEFT_ConstTemp in.value
#define QUARN_RIGHT_AccConst in.value
#define QUARN_RIGHT_AccVar variable(in.value)
#define QUARN_RIGHT_AccTemp temps[in.value]
#define QUARN_RIGHT_VarConst in.value
#define QUARN_RIGHT_VarVar variable(in.value)
#define QUARN_RIGHT_VarTemp temps[in.value]
#define QUARN_RIGHT_TempConst in.value
#define QUARN_RIGHT_TempVar variable(in.value)
#define QUARN_RIGHT_TempTemp temps[in.value]
#define QUARN_RIGHT_ConstVar variable(in.b)
#define QUARN_RIGHT_ConstTemp temps[in.b]
  QUARN_INTERP_BIN_FORMS_AND_OPERATORS(QUARN_INTERP_BIN_CODE)
#undef QUARN_INTERP_BIN_CODE
#undef QUARN_LEFT_AccConst
#undef QUARN_LEFT_AccVar
#undef QUARN_LEFT_AccTemp
#undef QUARN_LEFT_VarConst
#undef QUARN_LEFT_VarVar
#undef QUARN_LEFT_VarTemp
#undef QUARN_LEFT_TempConst
#undef QUARN_LEFT_TempVar
#undef QUARN_LEFT_TempTemp
#undef QUARN_LEFT_ConstVar
#undef QUARN_LEFT_ConstTemp
#undef QUARN_RIGHT_AccConst
#undef QUARN_RIGHT_AccVar
#undef QUARN_RIGHT_AccTemp
#undef QUARN_RIGHT_VarConst
#undef QUARN_RIGHT_VarVar
#undef QUARN_RIGHT_VarTemp
#undef QUARN_RIGHT_TempConst
#undef QUARN_RIGHT_TempVar
#undef QUARN_RIGHT_TempTemp
#undef QUARN_RIGHT_ConstVar
#undef QUARN_RIGHT_ConstTemp
op_StoreTemporary:
  temps[in.value] = acc;
  QUARN_INTERP_NEXT();
op_AssignVariable:
  std::memcpy(rec + in.value, &acc, 4);
  QUARN_INTERP_NEXT();
op_Call : {
  Handler h = context.handlers != nullptr ? handlerFor(*context.handlers, in.value) : nullptr;
  int32_t value = 0;
  if (h != nullptr) {
    budget = left;
    value = h(context.engine, args[0], args[1], args[2], args[3], args[4]);
    left = budget;
  } else if (context.errors != nullptr) {
    value = raiseNotAvailable(*context.errors, in.value);
  }
  result(in, value);
  QUARN_INTERP_NEXT();
}
op_Pure:
  result(in, pureResult(static_cast<PureInstruction>(in.a), args));
  QUARN_INTERP_NEXT();
op_JumpIfZero:
  if (acc == 0) QUARN_INTERP_JUMP(in.value);
  QUARN_INTERP_NEXT();
op_Jump:
  if (static_cast<uint32_t>(in.value) < pc) {
    if (left == 0) return stop(BrainRunStatus::Runaway);
    --left;
  }
  QUARN_INTERP_JUMP(in.value);
  QUARN_INTERP_NEXT();
op_Gosub:
  if (left == 0) return stop(BrainRunStatus::Runaway);
  --left;
  if (depth == kMaxGosubDepth) return stop(BrainRunStatus::TooDeep);
  returns[static_cast<size_t>(depth++)] = pc;
  QUARN_INTERP_JUMP(in.value);
  QUARN_INTERP_NEXT();
#undef QUARN_INTERP_NEXT
#undef QUARN_INTERP_JUMP
}
#pragma GCC diagnostic pop

}  // namespace

std::unique_ptr<BrainBackend> makeInterpBackend() { return std::make_unique<InterpBackend>(); }

}  // namespace quarn
