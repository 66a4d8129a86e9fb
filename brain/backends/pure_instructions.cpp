/*
 * Recognizes the arithmetic instructions whose bound handler is the engine's own by comparing the
 * table's function pointer with each handler's address. It answers them by calling that handler
 * directly, with nullptr for the first argument and 0 for every argument it does not read.
 * pureInstruction decides which instruction an index is, pureResult computes it, and
 * pureAsOperator maps three of them to a binary operator.
 */
#include "brain/backends/pure_instructions.h"

#include "brain/library/arithmetic_handlers.h"

namespace quarn {

// A null table, an unbound index or a handler that is not one of these eight engine functions
// gives None, so that handler is still called.
PureInstruction pureInstruction(const HandlerTable* handlers, int index) {
  const Handler h = handlers != nullptr ? handlerFor(*handlers, index) : nullptr;
  if (h == nullptr) return PureInstruction::None;
  if (h == &handlers::sum) return PureInstruction::Sum;
  if (h == &handlers::subtract) return PureInstruction::Subtract;
  if (h == &handlers::multiply) return PureInstruction::Multiply;
  if (h == &handlers::divide) return PureInstruction::Divide;
  if (h == &handlers::factor512) return PureInstruction::Factor512;
  if (h == &handlers::absoluteValue) return PureInstruction::Abs;
  if (h == &handlers::between) return PureInstruction::Between;
  if (h == &handlers::limit) return PureInstruction::Limit;
  return PureInstruction::None;
}

// Each handler gets only the arguments it reads: one for Abs, three for Between and Limit, two
// otherwise. None answers 0.
int32_t pureResult(PureInstruction instruction, const std::array<int32_t, 5>& a) {
  switch (instruction) {
    case PureInstruction::Sum:
      return handlers::sum(nullptr, a[0], a[1], 0, 0, 0);
    case PureInstruction::Subtract:
      return handlers::subtract(nullptr, a[0], a[1], 0, 0, 0);
    case PureInstruction::Multiply:
      return handlers::multiply(nullptr, a[0], a[1], 0, 0, 0);
    case PureInstruction::Divide:
      return handlers::divide(nullptr, a[0], a[1], 0, 0, 0);
    case PureInstruction::Factor512:
      return handlers::factor512(nullptr, a[0], a[1], 0, 0, 0);
    case PureInstruction::Abs:
      return handlers::absoluteValue(nullptr, a[0], 0, 0, 0, 0);
    case PureInstruction::Between:
      return handlers::between(nullptr, a[0], a[1], a[2], 0, 0);
    case PureInstruction::Limit:
      return handlers::limit(nullptr, a[0], a[1], a[2], 0, 0);
    case PureInstruction::None:
      break;
  }
  return 0;
}

// Divide and the other instructions answer false and leave op untouched.
bool pureAsOperator(PureInstruction instruction, BinaryOperator& op) {
  switch (instruction) {
    case PureInstruction::Sum:
      op = BinaryOperator::Add;
      return true;
    case PureInstruction::Subtract:
      op = BinaryOperator::Subtract;
      return true;
    case PureInstruction::Multiply:
      op = BinaryOperator::Multiply;
      return true;
    default:
      return false;
  }
}

}  // namespace quarn
