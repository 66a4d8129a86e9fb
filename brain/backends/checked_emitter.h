#pragma once
// The one place where the front end's operations are checked, for every back end.
//
// A back end's beginBrain hands the front end a CheckedEmitter that wraps the back end's own
// emitter. It refuses, with the brain's error text, every operation that would leave a
// record, the temporary slots, the instruction table, the label table or the if nesting, a
// label defined twice and a goto or gosub to a label that is never defined, and passes only
// valid operations on. A back end therefore generates code for what it receives and reports
// only its own limits (a full code area). Once the brain failed, nothing more is passed on.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "brain/backends/emitter.h"
#include "brain/compiler/brain_compiler.h"

namespace quarn {

class CheckedEmitter final : public Emitter {
 public:
  // Starts a brain for `target`: forgets the labels, open blocks and failure of the last one.
  void begin(Emitter& target);

  // Whether `label` was defined earlier in this brain: a jump to it goes backward.
  bool labelDefined(int label) const {
    return label >= 0 && label < kMaxLabels && defined_[static_cast<size_t>(label)];
  }

  void loadArgument(int parameter, const Operand& value) override;
  void callInstruction(int instructionIndex, int argumentCount) override;
  void loadAccumulator(const Operand& value) override;
  void negateAccumulator() override;
  void binaryOperation(BinaryOperator op, const Operand& left, const Operand& right) override;
  void storeTemporary(int slot) override;
  void assignVariable(int32_t offset) override;
  void beginIf() override;
  void beginElse() override;
  void endIf() override;
  void defineLabel(int label) override;
  void gotoLabel(int label) override;
  void gosubLabel(int label) override;
  void returnFromBrain() override;
  void finishBrain() override;
  // This brain's first refusal, or else the back end's failure.
  std::string_view failure() const override;

 private:
  // True while operations may still be passed on.
  bool open() const;
  void fail(std::string text);
  bool operandValid(const Operand& value, bool elementAllowed);
  bool variableValid(int32_t offset);
  bool temporaryValid(int slot);
  bool labelValid(int label);
  bool ifOpen();

  Emitter* target_ = nullptr;
  std::string failure_;
  int openIfs_ = 0;
  std::array<bool, kMaxLabels> defined_{};
  std::array<bool, kMaxLabels> used_{};
};

}  // namespace quarn
