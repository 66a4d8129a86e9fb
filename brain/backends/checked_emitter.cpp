/*
 * Checks each front-end operation, then forwards it to the wrapped emitter. The first failure is
 * kept, whether it is this class's own refusal or the target's. From then on every operation is
 * dropped. For each brain it counts the open if blocks and notes, per label, whether it was
 * defined and whether a goto or gosub used it. finishBrain checks both before passing the brain
 * on. begin must come before any other call, since open() and failure() read through target_.
 */
#include "brain/backends/checked_emitter.h"

#include "brain/compiler/instruction_table.h"
#include "core/engine_memory.h"
#include "world/element_record.h"

namespace quarn {

namespace {

// Highest offset at which a 4-byte variable still lies wholly inside the element record.
constexpr int32_t kLastVariableOffset = kRecordBytes - 4;
// Each temporary takes 4 bytes of the compiler-temporaries arena.
constexpr int32_t kTemporarySlots = static_cast<int32_t>(arenaCapacity(Arena::CompilerTemporaries) / 4);

}  // namespace

void CheckedEmitter::begin(Emitter& target) {
  target_ = &target;
  failure_.clear();
  openIfs_ = 0;
  // Labels are per brain, so both tables start empty for each brain.
  defined_.fill(false);
  used_.fill(false);
}

bool CheckedEmitter::open() const { return failure_.empty() && target_->failure().empty(); }

void CheckedEmitter::fail(std::string text) {
  // Keeps only the first error, and never covers a failure the target already reported.
  if (failure_.empty() && target_->failure().empty()) failure_ = std::move(text);
}

std::string_view CheckedEmitter::failure() const {
  // A refusal made here comes before the target's failure, since after one nothing more is
  // forwarded.
  return failure_.empty() ? target_->failure() : std::string_view(failure_);
}

bool CheckedEmitter::variableValid(int32_t offset) {
  if (offset >= 0 && offset <= kLastVariableOffset) return true;
  fail("Variable outside the element record!");
  return false;
}

bool CheckedEmitter::temporaryValid(int slot) {
  if (slot >= 0 && slot < kTemporarySlots) return true;
  fail("Expression too complex: out of temporary values!");
  return false;
}

bool CheckedEmitter::labelValid(int label) {
  if (label >= 0 && label < kMaxLabels) return true;
  fail("Too many labels: at most " + std::to_string(kMaxLabels) + " in one brain!");
  return false;
}

// `elementAllowed` is false only for a binary operation's right operand. Arguments, the
// accumulator and left operands may all be an element reference.
bool CheckedEmitter::operandValid(const Operand& value, bool elementAllowed) {
  switch (value.kind) {
    case OperandKind::Variable:
      return variableValid(value.value);
    case OperandKind::Temporary:
      return temporaryValid(value.value);
    case OperandKind::ElementReference:
      if (elementAllowed) return true;
      fail("Variable 'element' must be left operand");
      return false;
    case OperandKind::Constant:
    case OperandKind::String:
      return true;
  }
  // Reached only for a kind value outside the enumerators.
  fail("Unknown operand!");
  return false;
}

bool CheckedEmitter::ifOpen() {
  if (openIfs_ > 0) return true;
  fail(std::string(kNestingMessage));
  return false;
}

void CheckedEmitter::loadArgument(int parameter, const Operand& value) {
  if (!open()) return;
  // Parameters are numbered from 0 up to kMaxInstructionParameters - 1.
  if (parameter < 0 || parameter >= kMaxInstructionParameters) {
    fail("Instruction argument out of range!");
    return;
  }
  if (operandValid(value, true)) target_->loadArgument(parameter, value);
}

void CheckedEmitter::callInstruction(int instructionIndex, int argumentCount) {
  if (!open()) return;
  // Unlike a parameter index, an argument count may equal kMaxInstructionParameters, since it
  // counts parameters.
  if (instructionIndex < 0 || instructionIndex >= kInstructionCount || argumentCount < 0 ||
      argumentCount > kMaxInstructionParameters) {
    fail("Unknown instruction!");
    return;
  }
  target_->callInstruction(instructionIndex, argumentCount);
}

void CheckedEmitter::loadAccumulator(const Operand& value) {
  if (open() && operandValid(value, true)) target_->loadAccumulator(value);
}

void CheckedEmitter::negateAccumulator() {
  if (open()) target_->negateAccumulator();
}

void CheckedEmitter::binaryOperation(BinaryOperator op, const Operand& left, const Operand& right) {
  if (!open()) return;
  if (static_cast<int>(op) >= kBinaryOperatorCount) {
    fail("Unknown operator!");
    return;
  }
  if (operandValid(left, true) && operandValid(right, false)) target_->binaryOperation(op, left, right);
}

void CheckedEmitter::storeTemporary(int slot) {
  if (open() && temporaryValid(slot)) target_->storeTemporary(slot);
}

void CheckedEmitter::assignVariable(int32_t offset) {
  if (open() && variableValid(offset)) target_->assignVariable(offset);
}

void CheckedEmitter::beginIf() {
  if (!open()) return;
  // The count never goes above kMaxOpenIfBlocks, since the block over the limit is refused before
  // counting.
  if (openIfs_ >= kMaxOpenIfBlocks) {
    fail("Too many nested if blocks!");
    return;
  }
  ++openIfs_;
  target_->beginIf();
}

void CheckedEmitter::beginElse() {
  if (open() && ifOpen()) target_->beginElse();
}

void CheckedEmitter::endIf() {
  // Checking ifOpen before decrementing keeps openIfs_ from going below zero on a stray endif.
  if (!open() || !ifOpen()) return;
  --openIfs_;
  target_->endIf();
}

void CheckedEmitter::defineLabel(int label) {
  if (!open() || !labelValid(label)) return;
  // A second definition of the same label fails even if nothing jumps to it.
  if (defined_[static_cast<size_t>(label)]) {
    fail("Label already defined");
    return;
  }
  defined_[static_cast<size_t>(label)] = true;
  target_->defineLabel(label);
}

void CheckedEmitter::gotoLabel(int label) {
  if (!open() || !labelValid(label)) return;
  // A jump to a label defined later is allowed here. Whether the label exists is only checked in
  // finishBrain, through used_.
  used_[static_cast<size_t>(label)] = true;
  target_->gotoLabel(label);
}

void CheckedEmitter::gosubLabel(int label) {
  if (!open() || !labelValid(label)) return;
  used_[static_cast<size_t>(label)] = true;
  target_->gosubLabel(label);
}

void CheckedEmitter::returnFromBrain() {
  if (open()) target_->returnFromBrain();
}

void CheckedEmitter::finishBrain() {
  if (!open()) return;
  // An if left open at the end fails with the same nesting text as an else or endif without an if.
  if (openIfs_ != 0) {
    fail(std::string(kNestingMessage));
    return;
  }
  for (size_t l = 0; l < used_.size(); ++l) {
    if (used_[l] && !defined_[l]) {
      fail("A goto or gosub names a label that is not defined!");
      return;
    }
  }
  // The target resolves its labels only after every check here has passed.
  target_->finishBrain();
}

}  // namespace quarn
