#pragma once
// What every brain operation computes, stated once for every back end.
//
// Brains compute in 32-bit two's complement: sums, differences and products wrap around,
// comparisons are signed and give 1 or 0, division truncates toward zero. A back end may
// compute an operation any way it likes as long as it gives exactly these answers; the
// portable back end calls these functions directly and the native one is tested against them.

#include <cstdint>

#include "brain/backends/emitter.h"

namespace quarn::brain_semantics {

constexpr int32_t wrap(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
constexpr int32_t negate(int32_t v) { return wrap(-static_cast<int64_t>(v)); }

// Division by 0 and -2147483648 / -1 have no 32-bit answer (the processor would trap); both
// give 0 so that a brain can never stop the program.
constexpr int32_t divide(int32_t dividend, int32_t divisor) {
  if (divisor == 0 || (dividend == INT32_MIN && divisor == -1)) return 0;
  return dividend / divisor;
}

// The value of an operand as it is loaded: variables and temporaries may be negated, an
// element reference is the current element's handle plus its distance, anything else is its
// value as it stands.
constexpr int32_t loadedValue(OperandKind kind, int32_t raw, bool negated, int32_t currentHandle) {
  switch (kind) {
    case OperandKind::Variable:
    case OperandKind::Temporary:
      return negated ? negate(raw) : raw;
    case OperandKind::ElementReference:
      return wrap(static_cast<int64_t>(currentHandle) + raw);
    case OperandKind::Constant:
    case OperandKind::String:
      return raw;
  }
  return raw;
}

// left op right, where `left` is already loaded (negation applied) and `right` is the right
// operand's raw value; `rightNegated` says that the brain wrote a unary minus in front of it.
//
// For the ordered comparisons a negated right operand is handled by negating the left one and
// mirroring the comparison (L < -R is computed as -L > R). The two agree except where a
// negation wraps around at -2147483648, and this is the form the language has always had.
constexpr int32_t binaryResult(BinaryOperator op, int32_t left, int32_t right, bool rightNegated) {
  const int64_t l = left;
  const int64_t r = right;
  switch (op) {
    case BinaryOperator::Divide:
      return divide(left, rightNegated ? negate(right) : right);
    case BinaryOperator::Multiply:
      return rightNegated ? negate(wrap(l * r)) : wrap(l * r);
    case BinaryOperator::Subtract:
      return rightNegated ? wrap(l + r) : wrap(l - r);
    case BinaryOperator::Add:
      return rightNegated ? wrap(l - r) : wrap(l + r);
    case BinaryOperator::Or:
      return left | (rightNegated ? negate(right) : right);
    case BinaryOperator::And:
      return left & (rightNegated ? negate(right) : right);
    case BinaryOperator::Xor:
      return left ^ (rightNegated ? negate(right) : right);
    default:
      break;
  }
  const int32_t a = rightNegated ? negate(left) : left;
  const int32_t b = right;
  bool holds = false;
  switch (op) {
    case BinaryOperator::Equal:
      holds = a == b;
      break;
    case BinaryOperator::NotEqual:
      holds = a != b;
      break;
    case BinaryOperator::Less:
      holds = rightNegated ? a > b : a < b;
      break;
    case BinaryOperator::Greater:
      holds = rightNegated ? a < b : a > b;
      break;
    case BinaryOperator::LessOrEqual:
      holds = rightNegated ? a >= b : a <= b;
      break;
    case BinaryOperator::GreaterOrEqual:
      holds = rightNegated ? a <= b : a >= b;
      break;
    default:
      break;
  }
  return holds ? 1 : 0;
}

}  // namespace quarn::brain_semantics
