// Feeds arbitrary text to the brain compiler, raw and as mutations of a sample brain, in the
// normal and the editor pass. Besides crashes and overruns it checks that the front end only
// hands the back end well-formed operations.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/engine_memory.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/backends/emitter.h"
#include "brain/compiler/instruction_table.h"
#include "brain/compiler/string_pool.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace quarn;

using quarn::fuzz::check;

class CheckingEmitter : public Emitter {
 public:
  explicit CheckingEmitter(const StringPool& pool) : pool_(pool) {}

  void loadArgument(int parameter, const Operand& value) override {
    check(parameter == pendingArguments_ && parameter < kMaxInstructionParameters);
    checkOperand(value);
    ++pendingArguments_;
  }
  void callInstruction(int instructionIndex, int argumentCount) override {
    check(instructionIndex >= 0 && instructionIndex < kInstructionCount);
    check(argumentCount == pendingArguments_ && argumentCount == instructionParameterCount(instructionIndex));
    pendingArguments_ = 0;
  }
  void loadAccumulator(const Operand& value) override { checkOperand(value); }
  void negateAccumulator() override {}
  void binaryOperation(BinaryOperator op, const Operand& left, const Operand& right) override {
    check(static_cast<int>(op) < kBinaryOperatorCount);
    check(right.kind != OperandKind::ElementReference);
    checkOperand(left);
    checkOperand(right);
  }
  void storeTemporary(int slot) override { check(slot >= 0 && slot < kMaxTemporaries); }
  void assignVariable(int32_t offset) override { check(offset >= 512 && offset <= 1020 && offset % 4 == 0); }
  void beginIf() override { check(++openIfs_ <= kMaxOpenIfBlocks); }
  void beginElse() override { check(openIfs_ > 0); }
  void endIf() override { check(openIfs_-- > 0); }
  void defineLabel(int label) override { check(label >= 0 && label < kMaxLabels); }
  void gotoLabel(int label) override { check(label >= 0 && label < kMaxLabels); }
  void gosubLabel(int label) override { check(label >= 0 && label < kMaxLabels); }
  void returnFromBrain() override {}
  void finishBrain() override {
    check(openIfs_ == 0 && pendingArguments_ == 0);
    finished_ = true;
  }
  std::string_view failure() const override { return {}; }

  bool finished() const { return finished_; }

 private:
  void checkOperand(const Operand& o) {
    switch (o.kind) {
      case OperandKind::Variable:
        check(o.value >= 512 && o.value <= 1020 && o.value % 4 == 0);
        break;
      case OperandKind::Temporary:
        check(o.value >= 0 && o.value < kMaxTemporaries);
        break;
      case OperandKind::String: {
        uint32_t a = static_cast<uint32_t>(o.value);
        check(a >= pool_.start && a < pool_.position);
        break;
      }
      case OperandKind::Constant:
      case OperandKind::ElementReference:
        break;
    }
  }

  const StringPool& pool_;
  int pendingArguments_ = 0;
  int openIfs_ = 0;
  bool finished_ = false;
};

constexpr std::string_view kSample =
    "var speed = 2mt ; forward speed\r\n"
    "userint lives = 3\r\n"
    "start:\r\n"
    "if keyboard(72) and speed < 10mt or lives = 0\r\n"
    "  speed = speed + [1mt - -2] * 3 / 4\r\n"
    "else\r\n"
    "  gosub slow\r\n"
    "endif\r\n"
    "velocity_x_set(element#1, -sin_512(rotation_y(element#-1)) * speed)\r\n"
    "str_add(\"Hi\\n\", \".\\data\\x.bmp\") editor\r\n"
    "x = 0x1f xor 90dg >= 1ms <> 10rm\r\n"
    "goto start\r\n"
    "slow:\r\n"
    "speed = limit(speed - 1, 0, 5)\r\n"
    "return\r\n";

// The sample with the input spliced in at a position the input's first bytes choose, replacing
// as many bytes as the next byte says.
std::string mutatedSample(std::string_view data) {
  if (data.size() < 3) return std::string(kSample);
  size_t at = (static_cast<size_t>(static_cast<uint8_t>(data[0])) << 8 | static_cast<uint8_t>(data[1])) %
              kSample.size();
  size_t cut = static_cast<uint8_t>(data[2]) % 16;
  std::string s(kSample.substr(0, at));
  s += data.substr(3);
  if (at + cut < kSample.size()) s += kSample.substr(at + cut);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static EngineMemory* memory = new EngineMemory();
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The first byte picks raw or mutated source and the pass; lone LFs become line ends in half
  // the raw cases so that short inputs reach multi-line constructs.
  uint8_t mode = data[0];
  std::string source;
  if (mode & 1) {
    source = mutatedSample(input);
  } else if (mode & 2) {
    for (char c : input) {
      if (c == '\n') source += '\r';
      source += c;
    }
  } else {
    source.assign(input);
  }

  StringPool pool = wholePool(*memory);
  // A small pool in some runs, so that running out of it is exercised too.
  if (mode & 4) pool.end = pool.start + 64;
  BrainCompiler compiler(*memory, pool);
  CheckingEmitter emitter(pool);
  BrainCompileOptions options;
  options.baseDirectory = "/games/demo/";
  options.editorPass = (mode & 8) != 0;
  bool ok = compiler.compileSource(source, emitter, options);
  check(ok == emitter.finished());
  check(ok == compiler.error().empty());
  check(pool.position <= pool.end);
  return 0;
}
