#pragma once
// Machine code for one brain, operation by operation (internal to the native back end).
//
// The generator writes into a buffer; the back end copies a finished brain into the code area.
// The code is position independent (jumps inside a brain are relative, handlers and helpers
// are reached through registers), so it runs wherever it lands. Operations arrive checked
// (CheckedEmitter refuses what would leave a record, the temporary slots or a table). A full
// buffer throws Xbyak::Error (ERR_CODE_IS_TOO_BIG).

#include <xbyak/xbyak.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "brain/backends/emitter.h"
#include "brain/backends/pure_instructions.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/compiler/instruction_table.h"

namespace quarn::x64 {

class BrainGenerator final : public Xbyak::CodeGenerator {
 public:
  BrainGenerator(uint8_t* buffer, size_t capacity);

  // `parameter` 0..4 into its System V register.
  void loadArgument(int parameter, const Operand& value);
  // Calls the handler of instruction `index` through the run's handler table. Parameters not
  // in `loadedMask` (bit p for parameter p) are passed as 0. Without a handler (`available`
  // false) the call raises the "not available" error instead.
  void callInstruction(int index, uint32_t loadedMask, bool available);
  // Computes a pure instruction in place from its arguments (none of them loaded yet); the
  // argument registers serve as scratch.
  void pureInstruction(PureInstruction instruction, const PendingArguments& arguments);
  void loadAccumulator(const Operand& value);
  void negateAccumulator() {
    saveAccumulator();
    neg(acc_);
    forgetAccumulator();
  }
  // `keepArgument2` when edx holds a loaded argument that a division must not lose.
  void binaryOperation(BinaryOperator op, const Operand& left, const Operand& right, bool keepArgument2);
  // The value stays in eax (see homes_); `callResult` when it is a handler's answer, which is
  // written to its slot at once: a statement that is only a call leaves its answer in a
  // temporary nothing reads, and carrying it on would cost a move where the next one starts.
  void storeTemporary(int slot, bool callResult);
  // The last operation of an assignment: its temporaries are dead from here on.
  void assignVariable(int32_t offset) {
    mov(variable(offset), acc_);
    accVariable_ = offset;
    endStatement();
  }

  void beginIf();
  void beginElse();  // only with an open if
  void endIf();      // only with an open if
  int openIfs() const { return static_cast<int>(openIfs_.size()); }

  void defineLabel(int label) {
    endStatement();
    target(labels_[static_cast<size_t>(label)]);
  }
  // `backward` when the label is defined already: such a jump may repeat code, so it spends
  // one unit of the run's budget.
  void gotoLabel(int label, bool backward);
  void gosubLabel(int label);
  void returnFromBrain() {
    endStatement();
    ret();
  }
  // The closing return, then the rarely taken paths. The last byte of every brain is a ret.
  void finish();

 private:
  Xbyak::Label& newLabel() { return blockLabels_.emplace_back(); }
  Xbyak::Address variable(int32_t offset) { return dword[memoryBase_ + handle_ + offset]; }
  Xbyak::Address temporary(int slot) { return dword[temporaries_ + 4 * slot]; }
  Xbyak::Address frameField(int32_t offset) { return ptr[frame_ + offset]; }
  Xbyak::Address frameWord(int32_t offset) { return dword[frame_ + offset]; }

  void load(const Xbyak::Reg32& r, const Operand& value);

  // Temporaries live only within one statement, and most are read back a few operations after
  // they were made. So a temporary's value is kept in a register, its home, and its slot is
  // written only when no register is free or a handler call would destroy the registers
  // (handlers never read the slots, but the statement may read the temporary after the call).
  // At the end of a statement the homes are simply forgotten: nothing may read them any more.
  // homes_[h] is the slot whose newest value register h holds (eax, edi, r8d..r11d), or -1;
  // the slot in memory is then stale.
  static constexpr int kHomes = 6;
  int homeOf(int slot) const;
  const Xbyak::Reg32& homeRegister(int home) const { return *homeRegisters_[static_cast<size_t>(home)]; }
  // Where a temporary's newest value lies: its home, or its slot.
  const Xbyak::Operand& temporaryAt(int slot);
  // Before eax changes: a temporary whose home is eax moves to a free register, or to its slot.
  void saveAccumulator();
  // Writes every temporary kept in a register to its slot.
  void spillTemporaries();
  // Before r10d and r11d serve as scratch.
  void claimScratch();
  void endStatement() {
    homes_.fill(-1);
    accTemporary_ = -1;
  }
  // Within straight-line code the accumulator may still hold a variable or temporary it was
  // just stored to (a statement often starts by reading what the one before wrote); loading
  // it again is skipped. Anything that changes eax, and every place a jump may land, forgets.
  bool accumulatorHolds(const Operand& value) const;
  void forgetAccumulator() {
    accVariable_ = -1;
    accTemporary_ = -1;
    flags_ = Flags::Unknown;
  }
  // Binds a label that jumps may reach.
  void target(Xbyak::Label& label) {
    L(label);
    forgetAccumulator();
  }
  // eax = eax / divisor with the results brains define for 0 and -2147483648 / -1.
  void divide(const Xbyak::Reg32& divisor, bool keepArgument2);
  void divideByConstant(int32_t divisor);
  // al = 1 when the flags of a cmp say that `op` holds (`mirrored`: with its sides swapped).
  // With `widen` eax becomes that 0 or 1; otherwise the caller zeroed eax before the cmp.
  void compare(BinaryOperator op, bool mirrored, bool widen = true);
  // Jumps to `target` when the comparison the flags hold is false.
  void jumpUnlessCompared(Xbyak::Label& target);
  void spendBudget();

  // Register roles (see x64_internal.h).
  const Xbyak::Reg32& acc_ = eax;
  const Xbyak::Reg64& handle_ = rbx;
  const Xbyak::Reg64& memoryBase_ = r15;
  const Xbyak::Reg64& temporaries_ = r13;
  const Xbyak::Reg64& handlers_ = r14;
  const Xbyak::Reg64& engine_ = r12;
  const Xbyak::Reg64& frame_ = rbp;
  const Xbyak::Reg32& scratch_ = r10d;
  const Xbyak::Reg32& scratch2_ = r11d;
  const std::array<const Xbyak::Reg32*, kMaxInstructionParameters> arguments_{&esi, &edx, &ecx, &r8d, &r9d};
  const std::array<const Xbyak::Reg32*, kHomes> homeRegisters_{&eax, &edi, &r8d, &r9d, &r10d, &r11d};
  std::array<int, kHomes> homes_{-1, -1, -1, -1, -1, -1};
  std::optional<Xbyak::Address> slotAddress_;
  // Between the first argument of a handler call and the call, r8d and r9d may hold arguments:
  // temporaries then go to their slots at once.
  bool argumentsLoaded_ = false;

  std::array<Xbyak::Label, kMaxLabels> labels_;
  std::deque<Xbyak::Label> blockLabels_;  // if/else targets; a deque keeps them in place
  std::vector<Xbyak::Label*> openIfs_;
  Xbyak::Label notAvailable_;
  Xbyak::Label runaway_;
  Xbyak::Label tooDeep_;
  // What the flags say about eax, so that an if can test without a test instruction: the
  // flags of the comparison whose 0 or 1 eax holds, or the zero flag of eax. Unknown after
  // anything that changes eax or the flags otherwise, and where a jump may land.
  enum class Flags : uint8_t { Unknown, Compared, Zero };
  Flags flags_ = Flags::Unknown;
  BinaryOperator flagsOperator_ = BinaryOperator::Equal;
  bool flagsMirrored_ = false;
  int32_t accVariable_ = -1;  // the variable (byte offset) eax holds, or -1
  int accTemporary_ = -1;     // the temporary slot eax holds, or -1
  // Where the latest comparison's code lies: [start, cmpAt) zeroes eax, [cmpAt, cmpEnd) is
  // the cmp, [cmpEnd, end) turns its flags into eax's 0 or 1. An if that follows at once
  // keeps only the cmp.
  struct CompareCode {
    size_t start = 0;
    size_t cmpAt = 0;
    size_t cmpEnd = 0;
    size_t end = SIZE_MAX;
  };
  CompareCode lastCompare_;
  uint8_t* buffer_;
  bool usesNotAvailable_ = false;
  bool usesBudget_ = false;
  bool usesDepth_ = false;
};

}  // namespace quarn::x64
