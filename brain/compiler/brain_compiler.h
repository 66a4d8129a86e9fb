#pragma once
// The brain compiler's front end: reads a brain's source, collects its variables, recognises
// its statements line by line and drives an Emitter with them, in source order.

#include <array>
#include <string>
#include <string_view>

#include "core/engine_memory.h"
#include "core/engine_string.h"
#include "brain/compiler/brain_source.h"
#include "brain/compiler/compile_context.h"
#include "brain/backends/emitter.h"
#include "brain/compiler/line_normaliser.h"
#include "brain/compiler/string_pool.h"

namespace quarn {

inline constexpr std::string_view kNestingMessage = "If...endif nesting error!";
inline constexpr int kMaxLabels = 102;
inline constexpr int kLabelNameBytes = 16;
// The control stack holds 1024 entries, one of them the brain's own marker.
inline constexpr int kMaxOpenIfBlocks = 1023;
// Below this much free string stack the compiler warns once per brain.
inline constexpr uint32_t kLowParserMemory = 80000;

// Warnings that do not stop compilation, shown in the numeric message box.
struct CompileWarnings {
  virtual ~CompileWarnings() = default;
  virtual void valueWarning(double value, std::string_view text) = 0;
};

struct BrainCompileOptions {
  // The program folder with "/" separators and a trailing "/", for literals starting ".\".
  std::string_view baseDirectory;
  // Scene building for the editor: only lines ending in ") editor" are compiled, as calls.
  bool editorPass = false;
  const StringStack* stringStack = nullptr;  // checked for the low-memory warning when set
  CompileWarnings* warnings = nullptr;
};

class BrainCompiler {
 public:
  BrainCompiler(const EngineMemory& memory, StringPool& pool);

  // Compiles one brain. True on success; otherwise error() holds the text to report: the
  // failing line, " (", its number, ")|" and the message (some messages stand alone).
  bool compileSource(std::string_view source, Emitter& emitter, const BrainCompileOptions& options);
  // The same for a brain file (an engine path; "\" separators and differences of letter case
  // are accepted). A missing file or a folder is the error "Brain not found (NAME)!".
  bool compileFile(std::string_view path, Emitter& emitter, const BrainCompileOptions& options);

  const std::string& error() const { return error_; }
  // The same failure taken apart, for tools that point at the line: the source line number
  // (from 1; 0 when the failure belongs to no one line) and the message without the line.
  int errorLine() const { return errorLine_; }
  const std::string& errorMessage() const { return errorMessage_; }
  // The variable list of the brain compiled last.
  const VariableList& variables() const { return variables_; }

 private:
  struct Label {
    std::array<char, kLabelNameBytes> name{};  // space padded
    bool defined = false;
    int firstUseLine = 0;  // for the report of a label that is never defined
    std::string firstUseText;
  };

  bool compileLine(std::string_view raw);
  bool compileStatement();
  bool compileEditorLine();
  bool labelFromText(std::string_view text, std::array<char, kLabelNameBytes>& padded);
  int labelIndex(const std::array<char, kLabelNameBytes>& padded);
  bool jumpTo(std::string_view target, bool subroutine);
  bool defineLabel(std::string_view name);
  bool checkLabelsDefined();
  void warnIfParserMemoryLow();
  bool fail(std::string message);
  std::string lineContext(std::string_view text, int line) const;

  const EngineMemory& memory_;
  StringPool& pool_;
  const BrainCompileOptions* options_ = nullptr;
  Emitter* emitter_ = nullptr;

  VariableList variables_;
  CompileContext context_;
  std::array<Label, kMaxLabels> labels_;
  int labelCount_ = 0;
  int openIfs_ = 0;
  int lineNumber_ = 0;
  bool warnedThisBrain_ = false;
  bool editorSuffixCut_ = false;  // line_ lost its ") editor" ending
  std::string line_;              // the current line, prepared
  std::string declarationLine_;   // the current line as readDeclaration sees it
  NormalisedLine normalised_;
  std::string error_;
  int errorLine_ = 0;
  std::string errorMessage_;
};

}  // namespace quarn
