#include "brain/compiler/expression_compiler.h"

#include <array>

#include "brain/compiler/brain_syntax.h"
#include "brain/compiler/instruction_table.h"
#include "brain/compiler/operand_parser.h"

namespace quarn {

namespace {

namespace bs = brain_syntax;

// Reductions nest only a few levels (an argument holds a group that holds operators), so this
// is far above any real line and only guards the recursion.
constexpr int kMaxDepth = 64;

std::string slotName(int slot) { return "@" + std::to_string(slot); }

bool newTemporary(CompileContext& c, int& slot) {
  if (c.temporaries >= kMaxTemporaries) {
    return c.fail("Expression too complex: more than " + std::to_string(kMaxTemporaries) +
                  " temporary values in one statement!");
  }
  slot = c.temporaries++;
  c.emitter->storeTemporary(slot);
  return true;
}

bool emitterFailed(CompileContext& c) {
  if (c.emitter->failure().empty()) return false;
  return !c.fail(std::string(c.emitter->failure()));
}

bool unknownSymbol(CompileContext& c, std::string_view text) {
  return c.fail("Unknown symbol '" + bs::readable(text) + "'!");
}

bool operand(CompileContext& c, std::string_view text, Operand& out) {
  switch (classifyOperand(c, text, out)) {
    case OperandStatus::Ok:
      return true;
    case OperandStatus::Unknown:
      return unknownSymbol(c, text);
    case OperandStatus::Failed:
      return false;
  }
  return false;
}

// The first call argument that holds an operator: [begin, end).
bool findArgumentSegment(std::string_view text, size_t& begin, size_t& end) {
  bool open = false;
  bool marked = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '(' || c == ',') {
      if (c == ',' && open && marked) {
        begin = start;
        end = i;
        return true;
      }
      open = true;
      marked = false;
      start = i + 1;
    } else if (c == ')') {
      if (open && marked) {
        begin = start;
        end = i;
        return true;
      }
      open = false;
      marked = false;
    } else if (open && bs::isOperatorChar(c)) {
      marked = true;
    }
  }
  return false;
}

// The innermost call: its name starts at `name`, its "(" at `open`, its ")" at `close`.
bool findCall(std::string_view text, size_t& name, size_t& open, size_t& close) {
  close = text.find(')');
  if (close == std::string_view::npos) return false;
  open = text.rfind('(', close);
  if (open == std::string_view::npos) return false;
  name = open;
  while (name > 0 && bs::isNameChar(text[name - 1])) --name;
  return true;
}

bool findGroup(std::string_view text, size_t& open, size_t& close) {
  close = text.find(']');
  if (close == std::string_view::npos) return false;
  open = text.rfind('[', close);
  return open != std::string_view::npos;
}

bool compileAt(CompileContext& c, std::string text, int depth, int& slot);

// Compiles a piece of the text and names its value by a temporary slot.
bool compileToSlot(CompileContext& c, std::string text, int depth, int& slot) {
  if (depth > kMaxDepth) return c.fail("Expression nested too deeply!");
  if (!compileAt(c, std::move(text), depth, slot)) return false;
  return slot >= 0 || newTemporary(c, slot);
}

bool reduceOperators(CompileContext& c, std::string& text, int& slot, bool& reduced) {
  for (size_t op = 0; op < bs::kOperatorChars.size(); ++op) {
    for (size_t at = text.find(bs::kOperatorChars[op]); at != std::string::npos;
         at = text.find(bs::kOperatorChars[op])) {
      size_t left = at;
      while (left > 0 && !bs::isOperatorChar(text[left - 1])) --left;
      size_t right = at + 1;
      while (right < text.size() && !bs::isOperatorChar(text[right])) ++right;
      Operand l;
      Operand r;
      if (!operand(c, std::string_view(text).substr(left, at - left), l)) return false;
      if (right == at + 1) return c.fail("Variable (or value, or function) expected: " + bs::readable(text));
      if (!operand(c, std::string_view(text).substr(at + 1, right - at - 1), r)) return false;
      if (r.kind == OperandKind::ElementReference) return c.fail("Variable 'element' must be left operand");
      c.emitter->binaryOperation(static_cast<BinaryOperator>(op), l, r);
      if (!newTemporary(c, slot) || emitterFailed(c)) return false;
      text.replace(left, right - left, slotName(slot));
      reduced = true;
    }
  }
  return true;
}

// slot: the temporary that holds the value as well as the accumulator, or -1 when the value is
// only in the accumulator (a single operand).
bool compileAt(CompileContext& c, std::string text, int depth, int& slot) {
  slot = -1;
  bool reduced = false;
  for (;;) {
    if (c.failed() || emitterFailed(c)) return false;
    size_t begin = 0;
    size_t end = 0;
    size_t open = 0;
    if (findArgumentSegment(text, begin, end)) {
      if (!compileToSlot(c, text.substr(begin, end - begin), depth + 1, slot)) return false;
      text.replace(begin, end - begin, slotName(slot));
    } else if (findCall(text, begin, open, end)) {
      if (begin == open) return c.fail(std::string(kRoundBracketsMessage));
      if (!compileCall(c, std::string_view(text).substr(begin, end + 1 - begin))) return false;
      // A unary minus in front of a call belongs to the call's value and goes with it.
      if (begin > 0 && text[begin - 1] == bs::kUnaryMinus) {
        c.emitter->negateAccumulator();
        --begin;
      }
      if (!newTemporary(c, slot)) return false;
      text.replace(begin, end + 1 - begin, slotName(slot));
    } else if (findGroup(text, begin, end)) {
      // Only the brackets give way to the slot: a unary minus in front of the group stays, so
      // the group reads as a negated temporary, exactly as a negated variable would (this
      // matters where -2147483648 does not negate: a < -[b] is compared as -a > b, as a < -b).
      if (!compileToSlot(c, text.substr(begin + 1, end - begin - 1), depth + 1, slot)) return false;
      text.replace(begin, end + 1 - begin, slotName(slot));
    } else {
      break;
    }
    reduced = true;
  }
  if (!reduceOperators(c, text, slot, reduced)) return false;
  if (reduced && text == slotName(slot)) return !emitterFailed(c);

  // A single operand: the text as written, or a negated group's slot ("-@k") still to load.
  Operand value;
  if (!operand(c, text, value)) return false;
  c.emitter->loadAccumulator(value);
  slot = -1;
  return !emitterFailed(c);
}

}  // namespace

bool compileExpression(CompileContext& context, std::string text) {
  int slot = -1;
  return compileAt(context, std::move(text), 0, slot);
}

bool compileCall(CompileContext& c, std::string_view call) {
  size_t open = call.find('(');
  std::string_view name = call.substr(0, open);
  std::string arguments;
  if (open != std::string_view::npos) {
    for (char ch : call.substr(open + 1)) {
      if (ch != ')') arguments += ch;
    }
  }
  int count = 0;
  if (!arguments.empty()) {
    count = 1;
    for (char ch : arguments) count += ch == ',' ? 1 : 0;
  }
  int index = findInstruction(name);
  if (index < 0) return c.fail("Unknown function/instruction '" + bs::readable(name) + "'!");
  int required = instructionParameterCount(index);
  if (count != required) {
    return c.fail("'" + std::string(name) + "' requires " + std::to_string(required) + " parameter(s)!");
  }

  std::array<Operand, kMaxInstructionParameters> values{};
  std::string_view rest = arguments;
  for (int i = 0; i < count; ++i) {
    size_t comma = rest.find(',');
    std::string_view argument = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    switch (classifyOperand(c, argument, values[i])) {
      case OperandStatus::Ok:
        break;
      case OperandStatus::Unknown:
        return c.fail("Unknown parameter '" + bs::readable(argument) + "'!");
      case OperandStatus::Failed:
        return false;
    }
    // Scene building for the editor runs no brain code, so nothing has set variables or
    // temporaries: they count as 0 there.
    if (c.editorPass &&
        (values[i].kind == OperandKind::Variable || values[i].kind == OperandKind::Temporary)) {
      values[i] = {OperandKind::Constant, 0, false};
    }
  }
  for (int i = 0; i < count; ++i) c.emitter->loadArgument(i, values[i]);
  c.emitter->callInstruction(index, count);
  return !emitterFailed(c);
}

}  // namespace quarn
