#pragma once
// Expressions of a normalised brain line, reduced by rewriting the text (internal).
//
// Each step finds one innermost construct (an argument that holds an operator, a call, a
// square-bracket group, then each operator in precedence order), emits it, stores its value
// into a new temporary slot and writes the slot's name "@k" in its place, until one value is
// left. The order of these steps fixes the language's evaluation order and precedence.

#include <string>
#include <string_view>

#include "brain/compiler/compile_context.h"

namespace quarn {

inline constexpr std::string_view kRoundBracketsMessage =
    "Square brackets '[' exected but round brackets '(' found instead!";

// Compiles an expression; its value ends in the accumulator. Returns false once
// context.error is set.
bool compileExpression(CompileContext& context, std::string text);

// Compiles one call "name(a,b,...)" whose arguments are single operands. The value ends in
// the accumulator.
bool compileCall(CompileContext& context, std::string_view call);

}  // namespace quarn
