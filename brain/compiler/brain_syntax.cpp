/*
 * Turns normalised brain lines back into readable text for compiler error messages.
 */
#include "brain/compiler/brain_syntax.h"

namespace quarn::brain_syntax {

std::string readable(std::string_view normalised) {
  std::string out;
  out.reserve(normalised.size());
  for (char c : normalised) {
    switch (c) {
      case kUnaryMinus:
        out += '-';
        break;
      case kOr:
        out += " or ";
        break;
      case kXor:
        out += " xor ";
        break;
      case kLessOrEqual:
        out += "<=";
        break;
      // The printable folded operators "&", "$", "!" and "\" stay unchanged.
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace quarn::brain_syntax
