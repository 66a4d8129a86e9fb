/*
 * Generates the x86-64 machine code of one brain, operation by operation, into the caller's
 * buffer. eax (acc_) carries each expression's value, and compiler temporaries live in memory
 * slots but may be kept in a few home registers (homes_, with home 0 being eax). Temporaries are
 * written back to memory before any handler call, because the call destroys registers. Comparisons
 * record the condition they set, so that a following beginIf can jump on the flags directly and
 * cut away the 0 or 1 it built. Backward gotos and gosubs spend the run budget, and gosubs also
 * check a depth word. finish() places the shared stop and not-available stubs after the brain's
 * final ret.
 */
#if defined(__x86_64__) && defined(__linux__)

#include "brain/backends/x64_brain_generator.h"

#include <cstring>

#include "brain/backends/brain_backend.h"
#include "brain/backends/x64_internal.h"

namespace quarn::x64 {

namespace {

// Signed division by a constant as a multiplication by its "magic number" (Hacker's Delight,
// 10-1): for |divisor| >= 2, n / divisor = high word of (n * multiplier), corrected by n when the
// signs of multiplier and divisor differ, shifted right by `shift`, plus 1 when negative.
struct Magic {
  int32_t multiplier;
  // Arithmetic shift applied after taking the high word; it is p - 32, so 0 or more.
  int shift;
};

// Works on |divisor| in unsigned arithmetic. q1/r1 track 2^p / anc and q2/r2 track 2^p / ad while
// p rises from 32, and the loop stops once q1 reaches delta = ad - r2. For divisor 3: t =
// 2147483648, anc = 2147483645, and the first round gives q2 = 1431655765, r2 = 1, delta = 2, q1 =
// 2, r1 = 6, which stops the loop. The answer is multiplier 1431655766 with shift 0.
Magic magicFor(int32_t divisor) {
  constexpr uint32_t kTwo31 = 0x80000000u;
  // 0u - value takes the magnitude without signed overflow, so -2147483648 gives 2147483648.
  const uint32_t ad = divisor < 0 ? 0u - static_cast<uint32_t>(divisor) : static_cast<uint32_t>(divisor);
  // 2^31 for a positive divisor and 2^31 + 1 for a negative one (its sign bit is added).
  const uint32_t t = kTwo31 + (static_cast<uint32_t>(divisor) >> 31);
  const uint32_t anc = t - 1 - t % ad;
  int p = 31;
  uint32_t q1 = kTwo31 / anc;
  uint32_t r1 = kTwo31 - q1 * anc;
  uint32_t q2 = kTwo31 / ad;
  uint32_t r2 = kTwo31 - q2 * ad;
  uint32_t delta = 0;
  // Each round doubles both quotients and remainders, which is the same as raising p by one.
  do {
    ++p;
    q1 *= 2;
    r1 *= 2;
    if (r1 >= anc) {
      ++q1;
      r1 -= anc;
    }
    q2 *= 2;
    r2 *= 2;
    if (r2 >= ad) {
      ++q2;
      r2 -= ad;
    }
    delta = ad - r2;
  } while (q1 < delta || (q1 == delta && r1 == 0));
  uint32_t m = q2 + 1;
  // The multiplier takes the divisor's sign.
  if (divisor < 0) m = 0u - m;
  return {static_cast<int32_t>(m), p - 32};
}

}  // namespace

// Code is written straight into the caller's buffer of `capacity` bytes; buffer_ is kept so
// beginIf can move bytes already written.
BrainGenerator::BrainGenerator(uint8_t* buffer, size_t capacity)
    : CodeGenerator(capacity, buffer), buffer_(buffer) {}

// xor is used for a zero but changes the flags, so flags_ becomes Unknown; mov leaves the flags,
// so a recorded comparison stays usable. A string operand loads its value exactly as a constant
// does.
void BrainGenerator::load(const Xbyak::Reg32& r, const Operand& value) {
  switch (value.kind) {
    case OperandKind::Constant:
    case OperandKind::String:
      if (value.value == 0) {
        xor_(r, r);
        flags_ = Flags::Unknown;
      } else {
        mov(r, value.value);
      }
      return;
    case OperandKind::Variable:
    case OperandKind::Temporary:
      if (value.kind == OperandKind::Variable) {
        mov(r, variable(value.value));
      } else {
        mov(r, temporaryAt(value.value));
      }
      if (value.negated) {
        neg(r);
        flags_ = Flags::Unknown;
      }
      return;
    case OperandKind::ElementReference:
      // 32 bits of handle + distance: wraps like every brain sum.
      lea(r, ptr[handle_ + value.value]);
      return;
  }
}

// -1 when the slot lives only in memory.
int BrainGenerator::homeOf(int slot) const {
  for (int h = 0; h < kHomes; ++h) {
    if (homes_[static_cast<size_t>(h)] == slot) return h;
  }
  return -1;
}

// A slot without a home register is reached through slotAddress_, so the returned reference points
// at the same object on each call and a second call replaces the first address.
const Xbyak::Operand& BrainGenerator::temporaryAt(int slot) {
  const int home = homeOf(slot);
  if (home >= 0) return homeRegister(home);
  slotAddress_.emplace(temporary(slot));
  return *slotAddress_;
}

// Before eax is overwritten, the slot it homes moves to the first free home register above 0, or
// to its memory slot when none is free. Nothing happens when eax homes no slot.
void BrainGenerator::saveAccumulator() {
  const int slot = homes_[0];
  if (slot < 0) return;
  homes_[0] = -1;
  for (int h = 1; h < kHomes; ++h) {
    if (homes_[static_cast<size_t>(h)] < 0) {
      mov(homeRegister(h), acc_);
      homes_[static_cast<size_t>(h)] = slot;
      return;
    }
  }
  mov(temporary(slot), acc_);
}

// Afterwards every slot is read from memory again.
void BrainGenerator::spillTemporaries() {
  for (int h = 0; h < kHomes; ++h) {
    const int slot = homes_[static_cast<size_t>(h)];
    if (slot >= 0) mov(temporary(slot), homeRegister(h));
  }
  homes_.fill(-1);
}

// Division and negated bitwise operations write scratch_ and scratch2_, so any slot homed in one
// of them is written to memory first and loses its home.
void BrainGenerator::claimScratch() {
  for (int h = 0; h < kHomes; ++h) {
    const int slot = homes_[static_cast<size_t>(h)];
    const Xbyak::Reg32& r = homeRegister(h);
    if (slot >= 0 && (r.getIdx() == scratch_.getIdx() || r.getIdx() == scratch2_.getIdx())) {
      mov(temporary(slot), r);
      homes_[static_cast<size_t>(h)] = -1;
    }
  }
}

// A handler's answer, or a value stored while arguments are loaded, goes straight to memory.
// Otherwise eax becomes the slot's home and nothing is stored yet. accTemporary_ lets a later load
// of the same slot be skipped.
void BrainGenerator::storeTemporary(int slot, bool callResult) {
  // A slot's older value is overwritten: whatever register held it is free.
  const int old = homeOf(slot);
  if (old >= 0) homes_[static_cast<size_t>(old)] = -1;
  if (callResult || argumentsLoaded_) {
    mov(temporary(slot), acc_);
  } else {
    saveAccumulator();  // eax may be the home of another slot still
    homes_[0] = slot;
  }
  accTemporary_ = slot;
}

// Only unnegated variables and temporaries are tracked, so constants and element references are
// always loaded again.
bool BrainGenerator::accumulatorHolds(const Operand& value) const {
  if (value.negated) return false;
  if (value.kind == OperandKind::Variable) return accVariable_ == value.value;
  if (value.kind == OperandKind::Temporary) return accTemporary_ == value.value;
  return false;
}

// A negated load is not recorded, since eax then holds -x, not x.
void BrainGenerator::loadAccumulator(const Operand& value) {
  if (accumulatorHolds(value)) return;
  saveAccumulator();
  load(acc_, value);
  forgetAccumulator();
  if (value.kind == OperandKind::Variable && !value.negated) accVariable_ = value.value;
  if (value.kind == OperandKind::Temporary && !value.negated) accTemporary_ = value.value;
}

// The first argument load of a call spills all homed temporaries, so no argument register still
// holds a slot and every slot survives the call.
void BrainGenerator::loadArgument(int parameter, const Operand& value) {
  const Xbyak::Reg32& r = *arguments_[static_cast<size_t>(parameter)];
  if (!argumentsLoaded_) {
    // The call destroys every register but the slots survive it.
    spillTemporaries();
    argumentsLoaded_ = true;
  }
  if (accumulatorHolds(value)) {
    mov(r, acc_);
    return;
  }
  load(r, value);
}

// Parameters not loaded are zeroed, so the handler sees 0 there; for loadedMask 0b101, parameters
// 1, 3 and 4 are cleared. The handler is called indirectly through the table, at 8 bytes per
// entry, with the engine in rdi. An unavailable instruction instead passes its index in esi to the
// stub that finish() emits.
void BrainGenerator::callInstruction(int index, uint32_t loadedMask, bool available) {
  spillTemporaries();
  argumentsLoaded_ = false;
  forgetAccumulator();
  if (!available) {
    usesNotAvailable_ = true;
    mov(esi, index);
    call(notAvailable_);
    return;
  }
  for (int p = 0; p < kMaxInstructionParameters; ++p) {
    if ((loadedMask & (1u << p)) == 0)
      xor_(*arguments_[static_cast<size_t>(p)], *arguments_[static_cast<size_t>(p)]);
  }
  mov(rdi, engine_);
  call(ptr[handlers_ + 8 * static_cast<int>(instructionHandler(index))]);
}

void BrainGenerator::pureInstruction(PureInstruction instruction, const PendingArguments& arguments) {
  saveAccumulator();
  BinaryOperator op{};
  // binaryOperation reads a right operand only as a constant, string, variable or temporary, so an
  // element reference as argument 2 takes the register path below.
  if (pureAsOperator(instruction, op) && arguments[1].kind != OperandKind::ElementReference) {
    binaryOperation(op, arguments[0], arguments[1], false);
    return;
  }
  // eax = argument 1; ecx, edx = arguments 2 and 3.
  const Operand& first = arguments[0];
  if (instruction == PureInstruction::Sum || instruction == PureInstruction::Subtract ||
      instruction == PureInstruction::Multiply || instruction == PureInstruction::Divide ||
      instruction == PureInstruction::Factor512 || instruction == PureInstruction::Between ||
      instruction == PureInstruction::Limit) {
    load(ecx, arguments[1]);
  }
  if (instruction == PureInstruction::Between || instruction == PureInstruction::Limit)
    load(edx, arguments[2]);
  loadAccumulator(first);
  // The result about to be computed replaces the loaded argument in eax, so eax's recorded
  // contents are dropped.
  forgetAccumulator();
  switch (instruction) {
    case PureInstruction::Sum:
      add(acc_, ecx);
      return;
    case PureInstruction::Subtract:
      sub(acc_, ecx);
      return;
    case PureInstruction::Multiply:
      imul(acc_, ecx);
      return;
    case PureInstruction::Divide: {
      // The handler's answers: 2147483647 for a divisor of 0 and for -2147483648 / -1.
      Xbyak::Label most, ordinary, done;
      // Zero divisor, and -2147483648 with divisor -1, jump to `most`. Otherwise cdq sign-extends
      // eax into edx and idiv truncates toward zero: 7 / -2 gives -3.
      test(ecx, ecx);
      jz(most);
      cmp(ecx, -1);
      jne(ordinary);
      cmp(acc_, 0x80000000u);
      je(most);
      L(ordinary);
      cdq();
      idiv(ecx);
      jmp(done);
      L(most);
      mov(acc_, 0x7FFFFFFF);
      L(done);
      return;
    }
    case PureInstruction::Factor512: {
      // (a * b) >> 9, with -1 turned into 0.
      Xbyak::Label done;
      // An arithmetic shift rounds small negative products down to -1: -1 * 100 = -100, then -100
      // >> 9 = -1, which becomes 0. By contrast 3 * 200 = 600 gives 1.
      imul(acc_, ecx);
      sar(acc_, 9);
      cmp(acc_, -1);
      jne(done);
      xor_(acc_, acc_);
      L(done);
      return;
    }
    case PureInstruction::Abs:
      // -a where a is negative; -2147483648 stays as it is (its negation is negative too).
      mov(ecx, acc_);
      neg(ecx);
      cmovns(acc_, ecx);
      return;
    case PureInstruction::Between:
      // -1 when lo <= v <= hi.
      cmp(acc_, ecx);
      setge(cl);
      cmp(acc_, edx);
      setle(dl);
      and_(cl, dl);
      movzx(acc_, cl);
      neg(acc_);
      return;
    case PureInstruction::Limit:
      // lo below lo, hi at or above hi, else v; below lo wins when the limits are reversed.
      mov(esi, acc_);
      cmp(esi, edx);
      cmovge(acc_, edx);
      cmp(esi, ecx);
      cmovl(acc_, ecx);
      return;
    case PureInstruction::None:
      return;
  }
}

// A zero divisor and -2147483648 / -1 both answer 0 here. cdq and idiv overwrite edx, so when
// parameter 1 was loaded (keepArgument2), edx is kept in scratch2_ around them.
void BrainGenerator::divide(const Xbyak::Reg32& divisor, bool keepArgument2) {
  Xbyak::Label zero, ordinary, done;
  test(divisor, divisor);
  jz(zero);
  cmp(divisor, -1);
  jne(ordinary);
  // n / -1 is -n, except for -2147483648, whose negation overflows: that gives 0.
  neg(acc_);
  jno(done);
  L(zero);
  xor_(acc_, acc_);
  jmp(done);
  L(ordinary);
  if (keepArgument2) mov(scratch2_, edx);
  cdq();
  idiv(divisor);
  if (keepArgument2) mov(edx, scratch2_);
  L(done);
}

// 0, 1 and -1 need no multiplication. Other divisors use the Magic rule in rax and r10, never edx.
// For 7 / 3 (multiplier 1431655766, shift 0), the high word of 7 * 1431655766 is 2 and the sign
// bit adds 0, giving 2. For -7 the high word is -3 and shr 31 adds 1, giving -2, so the quotient
// truncates toward zero.
void BrainGenerator::divideByConstant(int32_t divisor) {
  switch (divisor) {
    case 0:
      xor_(acc_, acc_);
      return;
    case 1:
      return;
    case -1: {
      Xbyak::Label done;
      neg(acc_);
      jno(done);
      xor_(acc_, acc_);
      L(done);
      return;
    }
    default:
      break;
  }
  const Magic m = magicFor(divisor);
  movsxd(r10, acc_);
  imul(rax, r10, m.multiplier);
  sar(rax, 32);
  if (divisor > 0 && m.multiplier < 0) add(acc_, scratch_);
  if (divisor < 0 && m.multiplier > 0) sub(acc_, scratch_);
  if (m.shift > 0) sar(acc_, static_cast<uint8_t>(m.shift));
  mov(scratch2_, acc_);
  shr(scratch2_, 31);
  add(acc_, scratch2_);
}

// mirrored reverses the sense of an ordering, because the comparison was made as -L against R (L <
// -R is -L > R). widen zero-extends al into eax; without it, eax was already zeroed before the
// cmp. The recorded operator and mirroring let beginIf jump on these flags.
void BrainGenerator::compare(BinaryOperator op, bool mirrored, bool widen) {
  switch (op) {
    case BinaryOperator::Equal:
      sete(al);
      break;
    case BinaryOperator::NotEqual:
      setne(al);
      break;
    case BinaryOperator::Less:
      mirrored ? setg(al) : setl(al);
      break;
    case BinaryOperator::Greater:
      mirrored ? setl(al) : setg(al);
      break;
    case BinaryOperator::LessOrEqual:
      mirrored ? setge(al) : setle(al);
      break;
    case BinaryOperator::GreaterOrEqual:
      mirrored ? setle(al) : setge(al);
      break;
    default:
      break;
  }
  if (widen) movzx(acc_, al);
  flags_ = Flags::Compared;
  flagsOperator_ = op;
  flagsMirrored_ = mirrored;
}

// Each jump takes the opposite condition, so the if body runs only when the comparison holds. For
// an operator not listed, eax is tested for zero.
void BrainGenerator::jumpUnlessCompared(Xbyak::Label& target) {
  const bool m = flagsMirrored_;
  switch (flagsOperator_) {
    case BinaryOperator::Equal:
      jne(target, T_NEAR);
      return;
    case BinaryOperator::NotEqual:
      je(target, T_NEAR);
      return;
    case BinaryOperator::Less:
      m ? jle(target, T_NEAR) : jge(target, T_NEAR);
      return;
    case BinaryOperator::Greater:
      m ? jge(target, T_NEAR) : jle(target, T_NEAR);
      return;
    case BinaryOperator::LessOrEqual:
      m ? jl(target, T_NEAR) : jg(target, T_NEAR);
      return;
    case BinaryOperator::GreaterOrEqual:
      m ? jg(target, T_NEAR) : jl(target, T_NEAR);
      return;
    default:
      test(acc_, acc_);
      jz(target, T_NEAR);
      return;
  }
}

void BrainGenerator::binaryOperation(BinaryOperator op, const Operand& leftOperand,
                                     const Operand& rightOperand, bool keepArgument2) {
  saveAccumulator();
  const bool bitwise = op == BinaryOperator::Or || op == BinaryOperator::And || op == BinaryOperator::Xor;
  // Taken before any register choice, so that homes in the scratch registers are emptied.
  if (op == BinaryOperator::Divide || (bitwise && rightOperand.negated)) claimScratch();
  // When eax holds the right operand of an operation whose sides may be swapped, the left one
  // is read where it lies instead of reloading eax.
  const bool commutative = op == BinaryOperator::Add || op == BinaryOperator::Multiply ||
                           op == BinaryOperator::Or || op == BinaryOperator::And ||
                           op == BinaryOperator::Xor || op == BinaryOperator::Equal ||
                           op == BinaryOperator::NotEqual;
  // For a + t with eax holding t, eax stays as the left side and a is read from memory as the
  // right side.
  const bool swap = commutative && accumulatorHolds(rightOperand) && !accumulatorHolds(leftOperand) &&
                    !leftOperand.negated &&
                    (leftOperand.kind == OperandKind::Variable || leftOperand.kind == OperandKind::Temporary);
  const Operand& left = swap ? rightOperand : leftOperand;
  const Operand& right = swap ? leftOperand : rightOperand;
  // Relies on the comparison operators being contiguous, from Equal to GreaterOrEqual, in
  // BinaryOperator.
  const bool comparison = op >= BinaryOperator::Equal && op <= BinaryOperator::GreaterOrEqual;
  const bool constantRight = right.kind == OperandKind::Constant || right.kind == OperandKind::String;
  if (comparison && constantRight && !left.negated && !accumulatorHolds(left) &&
      (left.kind == OperandKind::Variable || left.kind == OperandKind::Temporary)) {
    // The left operand compared where it lies, into a zeroed eax (xor before cmp: it changes
    // the flags).
    forgetAccumulator();
    const size_t start = getSize();
    xor_(acc_, acc_);
    const size_t cmpAt = getSize();
    if (left.kind == OperandKind::Variable) {
      cmp(variable(left.value), right.value);
    } else {
      cmp(temporaryAt(left.value), right.value);
    }
    const size_t cmpEnd = getSize();
    compare(op, false, false);
    // start..cmpAt is the xor, cmpAt..cmpEnd the cmp and cmpEnd..end the setcc; beginIf uses these
    // offsets to cut away the xor and the setcc.
    lastCompare_ = {start, cmpAt, cmpEnd, getSize()};
    return;
  }
  loadAccumulator(left);
  forgetAccumulator();

  // add, sub, or, and and xor set the zero flag from their result, so flags_ = Zero lets an if
  // jump without a test. imul and the division sequence record nothing.
  if (right.kind == OperandKind::Constant || right.kind == OperandKind::String) {
    const int32_t n = right.value;
    switch (op) {
      case BinaryOperator::Divide:
        divideByConstant(n);  // a multiplication: edx stays as it is
        return;
      case BinaryOperator::Multiply:
        imul(acc_, acc_, n);
        return;
      case BinaryOperator::Subtract:
        sub(acc_, n);
        flags_ = Flags::Zero;
        return;
      case BinaryOperator::Add:
        add(acc_, n);
        flags_ = Flags::Zero;
        return;
      case BinaryOperator::Or:
        or_(acc_, n);
        flags_ = Flags::Zero;
        return;
      case BinaryOperator::And:
        and_(acc_, n);
        flags_ = Flags::Zero;
        return;
      case BinaryOperator::Xor:
        xor_(acc_, n);
        flags_ = Flags::Zero;
        return;
      default:
        break;
    }
    if (comparison) {
      cmp(acc_, n);
      const size_t cmpEnd = getSize();
      compare(op, false);
      // start, cmpAt and cmpEnd are equal, so there is no xor to cut, and beginIf drops only the
      // setcc and movzx.
      lastCompare_ = {cmpEnd, cmpEnd, cmpEnd, getSize()};
    }
    return;
  }

  // A variable or a temporary, read where it lies. A unary minus in front of it is folded into
  // the operation: L - -R is L + R, L < -R is -L > R, and so on.
  const Xbyak::Address variableAddress = variable(right.kind == OperandKind::Variable ? right.value : 0);
  const Xbyak::Operand& r = right.kind == OperandKind::Variable
                                ? static_cast<const Xbyak::Operand&>(variableAddress)
                                : temporaryAt(right.value);
  const bool negated = right.negated;
  switch (op) {
    // The divisor is -R in scratch_ when the operand is negated.
    case BinaryOperator::Divide:
      mov(scratch_, r);
      if (negated) neg(scratch_);
      divide(scratch_, keepArgument2);
      return;
    case BinaryOperator::Multiply:
      imul(acc_, r);
      // L * -R is -(L * R), and both wrap the same way in 32 bits.
      if (negated) neg(acc_);
      return;
    case BinaryOperator::Subtract:
      negated ? add(acc_, r) : sub(acc_, r);
      flags_ = Flags::Zero;
      return;
    case BinaryOperator::Add:
      negated ? sub(acc_, r) : add(acc_, r);
      flags_ = Flags::Zero;
      return;
    case BinaryOperator::Or:
    case BinaryOperator::And:
    case BinaryOperator::Xor:
      if (negated) {
        mov(scratch_, r);
        neg(scratch_);
        if (op == BinaryOperator::Or) or_(acc_, scratch_);
        if (op == BinaryOperator::And) and_(acc_, scratch_);
        if (op == BinaryOperator::Xor) xor_(acc_, scratch_);
      } else {
        if (op == BinaryOperator::Or) or_(acc_, r);
        if (op == BinaryOperator::And) and_(acc_, r);
        if (op == BinaryOperator::Xor) xor_(acc_, r);
      }
      flags_ = Flags::Zero;
      return;
    default:
      break;
  }
  if (comparison) {
    // With L < -R computed as -L > R, compare(op, true) picks setg for Less.
    if (negated) neg(acc_);
    cmp(acc_, r);
    const size_t cmpEnd = getSize();
    compare(op, negated);
    lastCompare_ = {cmpEnd, cmpEnd, cmpEnd, getSize()};
  }
}

// Cutting the bytes works because lastCompare_.end equal to the current size means nothing
// followed the setcc. The cmp bytes move down over the xor and the size shrinks to start + length,
// which drops the setcc and movzx. The skip label is pushed for beginElse and endIf.
void BrainGenerator::beginIf() {
  Xbyak::Label& skip = newLabel();
  if (flags_ == Flags::Compared && lastCompare_.end == getSize()) {
    // Nothing came after the comparison: the 0 or 1 it made for eax is the if's own temporary,
    // dead once the if has jumped, so only the cmp stays (moved over the xor before it).
    const size_t length = lastCompare_.cmpEnd - lastCompare_.cmpAt;
    std::memmove(buffer_ + lastCompare_.start, buffer_ + lastCompare_.cmpAt, length);
    setSize(lastCompare_.start + length);
    lastCompare_ = {};
  }
  if (flags_ == Flags::Compared) {
    jumpUnlessCompared(skip);
  } else if (flags_ == Flags::Zero) {
    jz(skip, T_NEAR);
  } else {
    test(acc_, acc_);
    jz(skip, T_NEAR);
  }
  openIfs_.push_back(&skip);
  endStatement();
}

// The then-branch ends with a jump over the else part. The if's skip label is bound here and
// replaced on the stack by the end label, which endIf binds.
void BrainGenerator::beginElse() {
  endStatement();
  Xbyak::Label& end = newLabel();
  jmp(end, T_NEAR);
  target(*openIfs_.back());
  openIfs_.back() = &end;
}

// Binds the innermost open label, which is the skip label, or the end label after an else.
void BrainGenerator::endIf() {
  endStatement();
  target(*openIfs_.back());
  openIfs_.pop_back();
}

// With a budget of 1, the first backward jump takes it to 0, and the second borrows and jumps to
// runaway_.
void BrainGenerator::spendBudget() {
  // The budget word may be 0 already: the borrow of the subtraction then stops the run.
  usesBudget_ = true;
  mov(rax, frameField(kFrameBudget));
  sub(dword[rax], 1);
  jb(runaway_, T_NEAR);
}

// A forward jump is free; only backward jumps spend the budget, so every loop pays once per turn.
void BrainGenerator::gotoLabel(int label, bool backward) {
  endStatement();
  Xbyak::Label& target = labels_[static_cast<size_t>(label)];
  if (!backward) {
    jmp(target, T_NEAR);
    return;
  }
  spendBudget();
  jmp(target);
  forgetAccumulator();
}

// A depth at or above kMaxGosubDepth stops the run before the call. After the subroutine returns,
// the depth is restored and eax's recorded contents are dropped, because the subroutine may have
// changed eax.
void BrainGenerator::gosubLabel(int label) {
  endStatement();
  spendBudget();
  usesDepth_ = true;
  cmp(frameWord(kFrameDepth), kMaxGosubDepth);
  jae(tooDeep_, T_NEAR);
  inc(frameWord(kFrameDepth));
  // 8 bytes of padding and the return address: the subroutine runs with the same alignment.
  sub(rsp, 8);
  call(labels_[static_cast<size_t>(label)]);
  add(rsp, 8);
  dec(frameWord(kFrameDepth));
  forgetAccumulator();
}

void BrainGenerator::finish() {
  endStatement();
  ret();
  // The stubs come after the brain's ret and are emitted only when some operation jumps to them.
  // This one aligns the stack to 16 and calls raiseNotAvailableFromBrain with the run context in
  // rdi and the instruction index still in esi.
  if (usesNotAvailable_) {
    // Entered by a call from brain code (rsp = 8 mod 16) with the instruction in esi.
    L(notAvailable_);
    sub(rsp, 8);
    mov(rdi, frameField(kFrameContext));
    mov(rax, reinterpret_cast<uintptr_t>(&raiseNotAvailableFromBrain));
    call(rax);
    add(rsp, 8);
    ret();
  }
  if (usesBudget_ || usesDepth_) {
    Xbyak::Label stop;
    if (usesBudget_) {
      L(runaway_);
      // The budget word is set to 0 and the status written to the frame for the trampoline to
      // report.
      mov(rax, frameField(kFrameBudget));
      mov(dword[rax], 0);
      mov(frameWord(kFrameStatus), static_cast<int>(BrainRunStatus::Runaway));
      jmp(stop);
    }
    if (usesDepth_) {
      L(tooDeep_);
      mov(frameWord(kFrameStatus), static_cast<int>(BrainRunStatus::TooDeep));
    }
    // Back to the trampoline from any depth of subroutines.
    L(stop);
    // Restoring rsp from the frame drops any subroutine return addresses, so the ret goes straight
    // back to the trampoline. When only the depth stub exists, it falls through to here.
    mov(rsp, frameField(kFrameStackAtEntry));
    ret();
  }
}

}  // namespace quarn::x64

#endif
