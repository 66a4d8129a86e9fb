#pragma once
// The contract between the brain compiler's front end and a back end.
//
// The front end recognises one construct at a time, in source order, and hands it to an
// Emitter as an abstract operation. Every value flows through one accumulator: a call, a
// two-operand operation or a single operand leaves its value there, and the front end names
// intermediate values by storing them into numbered temporary slots (valid only within one
// statement). A back end turns these operations into something it can run; the front end
// never knows which back end it feeds.

#include <cstdint>
#include <string_view>

namespace quarn {

enum class OperandKind : uint8_t {
  Constant,          // value: the number, its sign already applied
  Variable,          // value: byte offset of the variable in the current ElementRecord
  Temporary,         // value: slot number
  ElementReference,  // value: byte distance from the current ElementRecord (n x 1024)
  String,            // value: engine address of the literal in the string pool (used as a constant)
};

struct Operand {
  OperandKind kind = OperandKind::Constant;
  int32_t value = 0;
  bool negated = false;  // variables and temporaries only: negate the loaded value
};

// In the order the front end applies them (the first binds most tightly).
enum class BinaryOperator : uint8_t {
  Divide,  // signed, toward zero
  Multiply,
  Subtract,
  Add,
  Equal,  // comparisons give 1 or 0
  NotEqual,
  Less,
  Greater,
  LessOrEqual,
  GreaterOrEqual,
  Or,  // bitwise
  And,
  Xor,
};

inline constexpr int kBinaryOperatorCount = 13;

class Emitter {
 public:
  virtual ~Emitter() = default;

  // Parameter 0..4 of the next instruction call.
  virtual void loadArgument(int parameter, const Operand& value) = 0;
  // Calls the instruction (its index in the instruction table) with the arguments loaded since
  // the last call; the result goes into the accumulator.
  virtual void callInstruction(int instructionIndex, int argumentCount) = 0;
  virtual void loadAccumulator(const Operand& value) = 0;
  virtual void negateAccumulator() = 0;
  // accumulator = left op right. The right operand is never an element reference.
  virtual void binaryOperation(BinaryOperator op, const Operand& left, const Operand& right) = 0;
  virtual void storeTemporary(int slot) = 0;
  virtual void assignVariable(int32_t offset) = 0;

  // The block after beginIf runs when the accumulator is not 0. Blocks nest; the front end
  // guarantees that every beginElse and endIf has an open beginIf.
  virtual void beginIf() = 0;
  virtual void beginElse() = 0;
  virtual void endIf() = 0;

  // Labels are numbered by the front end in order of first mention. A goto or gosub may come
  // before its label; finishBrain is only called when every mentioned label is defined.
  virtual void defineLabel(int label) = 0;
  virtual void gotoLabel(int label) = 0;
  virtual void gosubLabel(int label) = 0;
  // Back from the current subroutine; outside one, the end of the brain's run for this tick.
  virtual void returnFromBrain() = 0;
  // The closing return of the brain. Called once, after the last line, when no error occurred.
  virtual void finishBrain() = 0;

  // Non-empty once the back end could not take an operation (its code area or a table is
  // full); the front end then stops and reports this text as the brain's error.
  virtual std::string_view failure() const = 0;
};

}  // namespace quarn
