/*
 * Compiles each element's brain into the shared code area in table order, giving identical brain
 * files one compiled copy. For every element the file is read and checksummed, then compared with
 * the earlier compiled owners. Either an owner's entry is reused, or the brain is compiled through
 * a backend emitter wrapped in PickingWatch, which flags brains that read the mouse pick. Failures
 * are counted and reported but still closed into the code area, which is sealed at the end.
 */
#include "brain/compiler/compile_all.h"

#include <algorithm>
#include <array>
#include <optional>

#include "brain/compiler/brain_file.h"
#include "brain/compiler/instruction_table.h"
#include "world/element_handle.h"
#include "world/element_line.h"

namespace quarn {

namespace {

struct BrainSource {
  BrainFile file;
  int32_t checksum = 0;
};

// A too-large file has empty content, so its checksum is 0. The sum covers the bytes as stored,
// before any unprotect.
BrainSource readSource(std::string_view path) {
  BrainSource s{readBrainFile(path), 0};
  const std::string& c = s.file.content;
  s.checksum = brainChecksum(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(c.data()), c.size()));
  return s;
}

std::string lastComponent(std::string_view path) {
  // Cuts after the last "/", "\" or ":", so "games/ant.b" gives "ant.b".
  size_t cut = path.find_last_of("/\\:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// Passes every operation on and notes whether any brain calls one of the instructions that read
// the pick under the mouse pointer (`visual_picked`, `visual_picked_get`, `visual_picked_get_ex`,
// `x_picked`, `x_pick_pt`), which then needs refreshing each step.
class PickingWatch final : public Emitter {
 public:
  PickingWatch(Emitter& inner, bool& picking) : inner_(inner), picking_(picking) {}

  void loadArgument(int parameter, const Operand& value) override { inner_.loadArgument(parameter, value); }
  void callInstruction(int instructionIndex, int argumentCount) override {
    // picking_ is only ever set here, never cleared; compileAllBrains clears state.visualPicking
    // before the first brain.
    if (std::find(kPickReaders.begin(), kPickReaders.end(), instructionIndex) != kPickReaders.end())
      picking_ = true;
    inner_.callInstruction(instructionIndex, argumentCount);
  }
  void loadAccumulator(const Operand& value) override { inner_.loadAccumulator(value); }
  void negateAccumulator() override { inner_.negateAccumulator(); }
  void binaryOperation(BinaryOperator op, const Operand& left, const Operand& right) override {
    inner_.binaryOperation(op, left, right);
  }
  void storeTemporary(int slot) override { inner_.storeTemporary(slot); }
  void assignVariable(int32_t offset) override { inner_.assignVariable(offset); }
  void beginIf() override { inner_.beginIf(); }
  void beginElse() override { inner_.beginElse(); }
  void endIf() override { inner_.endIf(); }
  void defineLabel(int label) override { inner_.defineLabel(label); }
  void gotoLabel(int label) override { inner_.gotoLabel(label); }
  void gosubLabel(int label) override { inner_.gosubLabel(label); }
  void returnFromBrain() override { inner_.returnFromBrain(); }
  void finishBrain() override { inner_.finishBrain(); }
  std::string_view failure() const override { return inner_.failure(); }

 private:
  static constexpr std::array<int, 5> kPickReaders = {
      findInstructionLinear("visual_picked"), findInstructionLinear("visual_picked_get"),
      findInstructionLinear("visual_picked_get_ex"), findInstructionLinear("x_picked"),
      findInstructionLinear("x_pick_pt")};
  // Rejects a build in which findInstructionLinear gives -1 for any of the five names.
  static_assert(std::find(kPickReaders.begin(), kPickReaders.end(), -1) == kPickReaders.end());

  Emitter& inner_;
  bool& picking_;
};

}  // namespace

int32_t brainChecksum(std::span<const uint8_t> content) {
  uint32_t sum = 0;
  // The loop stops at the last whole word: for bytes 01 02 03 04 05 the sum is 0x04030201 and 05
  // is left out. Words add with 32-bit wrap-around.
  for (size_t i = 0; i + 4 <= content.size(); i += 4) {
    sum += static_cast<uint32_t>(content[i]) | static_cast<uint32_t>(content[i + 1]) << 8 |
           static_cast<uint32_t>(content[i + 2]) << 16 | static_cast<uint32_t>(content[i + 3]) << 24;
  }
  return static_cast<int32_t>(sum);
}

std::string brainErrorMessage(std::string_view elementName, std::string_view error) {
  return "'" + std::string(elementName) + "' brain ERROR!|" + std::string(error);
}

std::vector<BrainElement> brainElementsOfLines(StringState& st, std::span<EngineString* const> lines,
                                               int32_t count) {
  std::vector<BrainElement> elements;
  for (int32_t i = 0; i < count && static_cast<size_t>(i) < lines.size(); ++i) {
    if (lines[static_cast<size_t>(i)] == nullptr) break;
    const EngineString& line = *lines[static_cast<size_t>(i)];
    elements.push_back(
        {lineFieldText(st, line, line_field::kName), lineFieldText(st, line, line_field::kBrain)});
  }
  return elements;
}

CompileAllResult compileAllBrains(BrainState& state, const EngineMemory& memory, StringPool& pool,
                                  std::span<const BrainElement> elements, const CompileAllOptions& options) {
  CompileAllResult result;
  state.visualPicking = false;
  state.brainError = false;
  state.poolStart = pool.position;
  state.elementNames.clear();
  for (const BrainElement& e : elements) state.elementNames.push_back(e.name);
  // The area must be writable before reset empties it; sealCode makes it executable again at the
  // end.
  if (!state.code.makeWritable()) internalFault("the brain code area cannot be written");
  state.code.reset();

  BrainCompiler compiler(memory, pool);
  BrainCompileOptions compileOptions;
  compileOptions.baseDirectory = options.baseDirectory;
  compileOptions.editorPass = options.editorPass;
  compileOptions.stringStack = options.stringStack;
  compileOptions.warnings = options.warnings;

  // What decides sharing: whether the file was there, its checksum and its size. Two elements
  // only share when their files are also equal byte for byte (or both missing).
  struct Seen {
    bool exists;
    int32_t checksum;
    size_t size;
    // The code entry closeBrain returned for this owner.
    uint32_t entry;
    // Element index, used to reread the owner's file for a byte comparison.
    size_t index;
  };
  std::vector<Seen> owners;

  ElementRecord* records = elementTable(memory);
  // Element i always maps to record i; elements beyond kElementCount are ignored.
  const size_t count = std::min(elements.size(), static_cast<size_t>(kElementCount));
  for (size_t i = 0; i < count; ++i) {
    const BrainElement& element = elements[i];
    BrainSource source = readSource(element.brainPath);
    BrainFile& file = source.file;

    std::optional<uint32_t> sharedEntry;
    // A too-large file neither shares nor becomes an owner, so each one is reported on its own.
    if (!file.tooLarge) {
      for (size_t k = 0; k < owners.size() && !sharedEntry; ++k) {
        const Seen& o = owners[k];
        if (o.exists != file.exists || o.checksum != source.checksum || o.size != file.content.size())
          continue;
        // Two missing files both have empty content, checksum 0 and size 0, so they share without
        // any reread.
        if (!file.exists) {
          sharedEntry = o.entry;
          continue;
        }
        // Checksums agree; only the same bytes make the same brain.
        BrainFile earlier = readBrainFile(elements[o.index].brainPath);
        if (earlier.exists && earlier.content == file.content) sharedEntry = o.entry;
      }
    }
    if (sharedEntry) {
      records[i].brain_entry = *sharedEntry;
      ++result.shared;
      continue;
    }

    PickingWatch emitter(state.backend->beginBrain(state.code), state.visualPicking);
    bool ok = false;
    std::string error;
    if (file.tooLarge) {
      error = "Brain too large (" + lastComponent(element.brainPath) + ")!";
    } else if (!file.exists) {
      ok = compiler.compileFile(element.brainPath, emitter, compileOptions);
      error = compiler.error();
    } else {
      // unprotect runs after the sharing test, which compares the bytes as stored.
      if (options.unprotect) options.unprotect(file.content);
      ok = compiler.compileSource(file.content, emitter, compileOptions);
      error = compiler.error();
    }
    // closeBrain receives ok and is called for failed brains as well. Every compiled element
    // therefore gets an entry, and a failed owner is still shared by later identical files.
    uint32_t entry = state.backend->closeBrain(ok);
    records[i].brain_entry = entry;
    ++result.compiled;
    if (!file.tooLarge) owners.push_back({file.exists, source.checksum, file.content.size(), entry, i});
    if (!ok) {
      ++result.failed;
      state.brainError = true;
      if (options.showError) options.showError(brainErrorMessage(element.name, error));
    }
  }

  // poolStart and poolEnd bracket the string literals that all brains of this pass appended.
  state.poolEnd = pool.position;
  if (!state.backend->sealCode(state.code)) internalFault("the brain code area cannot be made executable");
  return result;
}

}  // namespace quarn
