#pragma once
// Characters with a reserved meaning in a normalised brain line.
//
// Normalising a line folds every operator into one character so that the reduction steps can
// find operators, operands and their edges by scanning single bytes. Unary minus, "or", "xor"
// and "<=" become control bytes that brain text cannot carry (the normaliser turns any such byte
// in the source into "?"); "and" becomes "&", ">=" "$", "<>" "!", and "#-" "\".

#include <array>
#include <string>
#include <string_view>

#include "brain/backends/emitter.h"

namespace quarn::brain_syntax {

inline constexpr char kUnaryMinus = '\x01';
inline constexpr char kOr = '\x02';
inline constexpr char kXor = '\x03';
inline constexpr char kLessOrEqual = '\x04';
inline constexpr char kAnd = '&';
inline constexpr char kGreaterOrEqual = '$';
inline constexpr char kNotEqual = '!';
inline constexpr char kBackwardReference = '\\';  // "#-" in element references

constexpr bool isReservedControl(char c) { return c >= '\x01' && c <= '\x04'; }

// In precedence order, as BinaryOperator.
inline constexpr std::array<char, kBinaryOperatorCount> kOperatorChars = {
    '/', '*', '-', '+', '=', kNotEqual, '<', '>', kLessOrEqual, kGreaterOrEqual, kOr, kAnd, kXor,
};

constexpr bool isOperatorChar(char c) {
  for (char o : kOperatorChars) {
    if (c == o) return true;
  }
  return false;
}

constexpr bool isNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// The text with the control bytes written out again, for error messages.
std::string readable(std::string_view normalised);

}  // namespace quarn::brain_syntax
