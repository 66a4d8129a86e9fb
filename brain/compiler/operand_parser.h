#pragma once
// Operands: the single values an expression is reduced to.

#include <cstdint>
#include <optional>
#include <string_view>

#include "brain/compiler/compile_context.h"
#include "brain/backends/emitter.h"

namespace quarn {

// The value of a numeric operand: a decimal integer (with an optional leading "-"), "0x" and
// hexadecimal digits, or a decimal number with up to three significant fraction digits and a
// unit suffix: "mt" metres, "dg" degrees, "ms" metres per second, "rm" revolutions per minute.
// Letters may be of either case. Nothing for any other text. Values wrap to 32 bits.
std::optional<int32_t> numericOperandValue(std::string_view text);

enum class OperandStatus {
  Ok,
  Unknown,  // not an operand; the caller words the error
  Failed,   // context.error is set (the string pool is full)
};

// Classifies one operand of a normalised line: string literal, element reference ("element",
// "element#n", "element\n"), temporary ("@k"), number or variable; a leading unary minus sets
// the operand's negation (folded into constants, ignored by element references).
OperandStatus classifyOperand(CompileContext& context, std::string_view text, Operand& out);

}  // namespace quarn
