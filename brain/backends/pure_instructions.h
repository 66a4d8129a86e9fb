#pragma once
// Instructions a back end may compute itself instead of calling their handler: plain functions
// of their arguments that read no engine state. A back end does so only when the handler table
// the brains are compiled for binds the engine's own handler for the instruction, so that a
// table binding something else (a test's probe, a logging stand-in) is always called.
//
// A call is computed in place only when all its arguments were loaded right before it (no
// other operation in between); a back end keeps argument loads pending until then.

#include <array>
#include <cstdint>

#include "brain/backends/emitter.h"
#include "brain/library/handler_table.h"

namespace quarn {

enum class PureInstruction : uint8_t {
  None,
  Sum,
  Subtract,
  Multiply,
  Divide,  // the handler's answers: 2147483647 for b = 0 and for -2147483648 / -1
  Factor512,
  Abs,
  Between,
  Limit,
};

// What instruction `index` is when `handlers` binds the engine's own handler for it.
PureInstruction pureInstruction(const HandlerTable* handlers, int index);

// The value the instruction's handler answers for these arguments.
int32_t pureResult(PureInstruction instruction, const std::array<int32_t, 5>& args);

// The operator with the same answers as a pure instruction of two arguments, when there is one
// (sum, subtract and multiply wrap around as brain arithmetic does).
bool pureAsOperator(PureInstruction instruction, BinaryOperator& op);

// Argument loads held back until the call they belong to, or until any other operation comes.
class PendingArguments {
 public:
  void add(int parameter, const Operand& value) {
    values_[static_cast<size_t>(parameter)] = value;
    mask_ |= 1u << parameter;
  }
  bool empty() const { return mask_ == 0; }
  // True when exactly the parameters 0 .. count-1 are pending.
  bool exactly(int count) const { return mask_ == (1u << count) - 1u; }
  uint32_t mask() const { return mask_; }
  const Operand& operator[](int parameter) const { return values_[static_cast<size_t>(parameter)]; }
  void clear() { mask_ = 0; }

 private:
  std::array<Operand, 5> values_{};
  uint32_t mask_ = 0;
};

}  // namespace quarn
