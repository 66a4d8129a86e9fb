/*
 * Implements the emitter interface for tests by appending a short text form of each operation to
 * ops and, for straight-line code, working out its value at once. Operands are resolved by valueOf
 * against variables, temporaries and the current-element handle, and binary operators by apply.
 * Instruction calls go through the handler table with this object as the error sink, so raised
 * errors collect in runtimeErrors. Arguments must be loaded before callInstruction, which consumes
 * and clears them. Control-flow operations are only recorded, so no branch or jump changes which
 * steps are evaluated.
 */
#pragma once
// A test back end: records every emitter operation as one text line, and evaluates straight-
// line code (no jumps) so that tests can also check the values a brain computes.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/engine_memory.h"
#include "brain/backends/emitter.h"
#include "brain/library/handler_table.h"
#include "brain/compiler/instruction_table.h"

namespace quarn::test {

class RecordingEmitter : public Emitter, public RuntimeErrors {
 public:
  // Handle of the element whose brain runs, for element references.
  static constexpr int32_t kCurrentElement = 0x00500000;

  explicit RecordingEmitter(const EngineMemory* memory = nullptr) : memory_(memory) {}

  std::vector<std::string> ops;
  std::map<int32_t, int32_t> variables;  // by offset
  std::vector<std::string> runtimeErrors;
  std::vector<std::pair<std::string, std::vector<int32_t>>> calls;  // name and arguments
  int32_t accumulator = 0;
  std::string failureText;  // set by a test to play a full code area

  std::string text() const {
    std::string all;
    // Joins the lines with "; ", so {"load 1", "neg"} gives "load 1; neg".
    for (const std::string& op : ops) all += (all.empty() ? "" : "; ") + op;
    return all;
  }

  void loadArgument(int parameter, const Operand& value) override {
    ops.push_back("arg" + std::to_string(parameter + 1) + " " + show(value));
    // args_ is indexed from zero, while the recorded text counts parameters from one.
    args_[parameter] = valueOf(value);
  }
  void callInstruction(int instructionIndex, int argumentCount) override {
    std::string name(instructionName(instructionIndex));
    ops.push_back("call " + name);
    // Only the first argumentCount values are recorded, even though the handler receives the whole
    // array.
    calls.push_back({name, std::vector<int32_t>(args_.begin(), args_.begin() + argumentCount)});
    accumulator = quarn::callInstruction(handlerTable(), nullptr, *this, instructionIndex, args_);
    // Clearing the arguments keeps values from one call out of the next.
    args_.fill(0);
  }
  void loadAccumulator(const Operand& value) override {
    ops.push_back("load " + show(value));
    accumulator = valueOf(value);
  }
  void negateAccumulator() override {
    ops.push_back("neg");
    // Negating through unsigned wraps instead of overflowing, so INT32_MIN stays INT32_MIN.
    accumulator = static_cast<int32_t>(0u - static_cast<uint32_t>(accumulator));
  }
  void binaryOperation(BinaryOperator op, const Operand& left, const Operand& right) override {
    // Indexed by the enumerator's numeric value, so this order must follow BinaryOperator's.
    static const char* names[] = {"/", "*", "-", "+", "=", "<>", "<", ">", "<=", ">=", "or", "and", "xor"};
    ops.push_back(show(left) + " " + names[static_cast<int>(op)] + " " + show(right));
    accumulator = apply(op, valueOf(left), valueOf(right));
  }
  void storeTemporary(int slot) override {
    ops.push_back("temp @" + std::to_string(slot));
    // at() throws std::out_of_range for a slot outside 0..1023.
    temporaries_.at(slot) = accumulator;
  }
  void assignVariable(int32_t offset) override {
    ops.push_back("set v" + std::to_string(offset));
    variables[offset] = accumulator;
  }
  void beginIf() override { ops.push_back("if"); }
  void beginElse() override { ops.push_back("else"); }
  void endIf() override { ops.push_back("endif"); }
  void defineLabel(int label) override { ops.push_back("label L" + std::to_string(label)); }
  void gotoLabel(int label) override { ops.push_back("goto L" + std::to_string(label)); }
  void gosubLabel(int label) override { ops.push_back("gosub L" + std::to_string(label)); }
  void returnFromBrain() override { ops.push_back("return"); }
  void finishBrain() override { ops.push_back("end"); }
  std::string_view failure() const override { return failureText; }

  void raise(std::string_view text) override { runtimeErrors.emplace_back(text); }

  // The text of a string literal operand, read back from the pool.
  std::string stringAt(int32_t address) const {
    if (memory_ == nullptr) return "?";
    // Reads one byte at a time up to a zero byte, and stops early when host gives null.
    const uint8_t* p = memory_->host(static_cast<uint32_t>(address), 1, Arena::Pool);
    std::string s;
    while (p != nullptr && *p != 0) {
      s += static_cast<char>(*p);
      p = memory_->host(static_cast<uint32_t>(address) + static_cast<uint32_t>(s.size()), 1, Arena::Pool);
    }
    return s;
  }

 private:
  std::string show(const Operand& o) const {
    // The sign is shown only for variables and temporaries; constants print their value as stored.
    std::string sign = o.negated ? "-" : "";
    switch (o.kind) {
      case OperandKind::Constant:
        return std::to_string(o.value);
      case OperandKind::Variable:
        return sign + "v" + std::to_string(o.value);
      case OperandKind::Temporary:
        return sign + "@" + std::to_string(o.value);
      case OperandKind::ElementReference:
        // A value of 3 shows as "element+3", and -2 as "element-2".
        return "element" + std::string(o.value >= 0 ? "+" : "") + std::to_string(o.value);
      case OperandKind::String:
        return "\"" + stringAt(o.value) + "\"";
    }
    return "?";
  }

  int32_t valueOf(const Operand& o) const {
    int32_t v = 0;
    switch (o.kind) {
      case OperandKind::Constant:
      case OperandKind::String:
        return o.value;
      case OperandKind::ElementReference:
        // The handle is offset from kCurrentElement, with unsigned addition so it wraps; element+3
        // gives 0x00500003.
        return static_cast<int32_t>(kCurrentElement + static_cast<uint32_t>(o.value));
      case OperandKind::Variable: {
        auto it = variables.find(o.value);
        // A variable that was never assigned reads as 0.
        v = it == variables.end() ? 0 : it->second;
        break;
      }
      case OperandKind::Temporary:
        v = temporaries_.at(o.value);
        break;
    }
    return o.negated ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
  }

  static int32_t apply(BinaryOperator op, int32_t l, int32_t r) {
    auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
    switch (op) {
      case BinaryOperator::Divide:
        // Division by zero and INT32_MIN / -1 give 0 instead of trapping; otherwise C++ truncates
        // toward zero, so -7 / 2 is -3.
        return r == 0 || (l == INT32_MIN && r == -1) ? 0 : l / r;
      case BinaryOperator::Multiply:
        // Computed in 64 bits and cut to 32, so 65536 * 65536 wraps to 0.
        return wrap(static_cast<int64_t>(l) * r);
      case BinaryOperator::Subtract:
        return wrap(static_cast<int64_t>(l) - r);
      case BinaryOperator::Add:
        return wrap(static_cast<int64_t>(l) + r);
      case BinaryOperator::Equal:
        // Comparisons yield 1 or 0, while or, and and xor work bit by bit.
        return l == r;
      case BinaryOperator::NotEqual:
        return l != r;
      case BinaryOperator::Less:
        return l < r;
      case BinaryOperator::Greater:
        return l > r;
      case BinaryOperator::LessOrEqual:
        return l <= r;
      case BinaryOperator::GreaterOrEqual:
        return l >= r;
      case BinaryOperator::Or:
        return l | r;
      case BinaryOperator::And:
        return l & r;
      case BinaryOperator::Xor:
        return l ^ r;
    }
    return 0;
  }

  const EngineMemory* memory_;
  InstructionArguments args_{};
  // Holds 1024 zero-initialised temporaries, which storeTemporary and valueOf address by slot
  // number.
  std::array<int32_t, 1024> temporaries_{};
};

}  // namespace quarn::test
