/*
 * Compiles a brain's source into calls on an Emitter, one line at a time. compileSource resets the
 * per-brain state, collects the variable declarations first, then passes each line to compileLine,
 * which handles labels, goto, gosub, return, if/else/endif, assignments and bare expressions.
 * Labels are kept by space-padded name, so a jump may name a label defined later; undefined labels
 * are reported only after the last line. The first failure stops compilation and fills error_,
 * errorLine_ and errorMessage_.
 */
#include "brain/compiler/brain_compiler.h"


#include "brain/compiler/brain_file.h"
#include "brain/compiler/brain_syntax.h"
#include "brain/compiler/expression_compiler.h"
#include "brain/compiler/operand_parser.h"
#include "core/game_folder_files.h"

namespace quarn {

namespace {

constexpr std::string_view kEditorSuffix = ") editor";

// All-space text gives an empty view, so a fully padded name trims to nothing.
std::string_view trimRightSpaces(std::string_view s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

}  // namespace

BrainCompiler::BrainCompiler(const EngineMemory& memory, StringPool& pool) : memory_(memory), pool_(pool) {
  variables_.entries.reserve(kMaxBrainVariables + 2);
}

bool BrainCompiler::compileFile(std::string_view path, Emitter& emitter, const BrainCompileOptions& options) {
  std::string source;
  // Every read result other than Ok, including a file over the size limit, counts as not found.
  // Only the part after the last '/', '\' or ':' is named: "brains\foo.txt" gives "Brain not found
  // (foo.txt)!".
  if (readStoredFile(path, kMaxBrainFileBytes, source) != FileRead::Ok) {
    size_t cut = path.find_last_of("/\\:");
    error_ =
        "Brain not found (" + std::string(cut == std::string_view::npos ? path : path.substr(cut + 1)) + ")!";
    errorLine_ = 0;
    errorMessage_ = error_;
    return false;
  }
  return compileSource(source, emitter, options);
}

bool BrainCompiler::compileSource(std::string_view source, Emitter& emitter,
                                  const BrainCompileOptions& options) {
  // Counters and context are reset here, so one compiler can be reused for brain after brain.
  options_ = &options;
  emitter_ = &emitter;
  error_.clear();
  errorLine_ = 0;
  errorMessage_.clear();
  context_.emitter = &emitter;
  context_.memory = &memory_;
  context_.pool = &pool_;
  context_.baseDirectory = options.baseDirectory;
  context_.variables = &variables_;
  context_.editorPass = options.editorPass;
  context_.temporaries = 0;
  context_.error.clear();
  labelCount_ = 0;
  openIfs_ = 0;
  lineNumber_ = 0;
  warnedThisBrain_ = false;

  // Variables are collected in their own pass before any line compiles, so every statement sees
  // the whole list, whatever line declares it.
  if (!collectVariables(source, variables_)) {
    error_ = errorMessage_ = "Too many variables defined!";
    return false;
  }
  SourceLines lines(source);
  std::string_view raw;
  int lastTextLine = 0;
  while (lines.next(raw)) {
    if (compileLine(raw)) {
      // Only lines with visible text move lastTextLine, so a missing endif is reported at the last
      // line of text and not at trailing blank lines.
      if (raw.find_first_not_of(" \t\r\n") != std::string_view::npos) lastTextLine = lineNumber_;
      continue;
    }
    error_ = errorMessage_ = context_.error;
    errorLine_ = lineNumber_;
    if (error_ != kNestingMessage) {
      std::string shown =
          editorSuffixCut_ ? line_.substr(0, line_.size() - 1) + std::string(kEditorSuffix) : line_;
      error_ = lineContext(shown, lineNumber_) + error_;
    }
    return false;
  }
  if (openIfs_ > 0) {
    // An if left open: its endif is missing after the brain's last line of text.
    error_ = errorMessage_ = kNestingMessage;
    errorLine_ = lastTextLine;
    return false;
  }
  // checkLabelsDefined fills the error fields itself. finishBrain runs only after every line and
  // label has passed, and a failure it records still fails the compile.
  if (!checkLabelsDefined()) return false;
  emitter.finishBrain();
  if (!emitter.failure().empty()) {
    error_ = errorMessage_ = emitter.failure();
    return false;
  }
  return true;
}

bool BrainCompiler::compileLine(std::string_view raw) {
  std::string_view stripped = stripComment(raw);
  context_.sourceLine.assign(stripped);
  prepareLine(stripped, line_);
  ++lineNumber_;
  editorSuffixCut_ = false;
  // Blank lines and declarations produce no code; the declaration test reads the raw line, not the
  // prepared one.
  if (line_.empty() || readDeclaration(raw, declarationLine_)) return true;

  // ") editor" marks a call that also runs when the editor builds its scene; the line itself
  // is an ordinary statement.
  bool editorLine = line_.ends_with(kEditorSuffix);
  // In the editor pass only ") editor" lines produce code. All other lines are accepted as they
  // are, so labels, ifs and jumps are not compiled then.
  if (context_.editorPass) return !editorLine || compileEditorLine();
  editorSuffixCut_ = editorLine;
  // Cutting one less than the suffix's length keeps its closing bracket: "f(x) editor" becomes
  // "f(x)".
  if (editorLine) line_.resize(line_.size() - kEditorSuffix.size() + 1);

  // goto is tested before the trailing colon, so a goto line that ends in ':' stays a jump.
  if (line_.starts_with("goto ")) return jumpTo(std::string_view(line_).substr(5), false);
  if (line_.back() == ':') return defineLabel(std::string_view(line_).substr(0, line_.size() - 1));
  if (line_.starts_with("gosub ")) return jumpTo(std::string_view(line_).substr(6), true);
  if (line_ == "return") {
    emitter_->returnFromBrain();
    return emitter_->failure().empty() || fail(std::string(emitter_->failure()));
  }
  return compileStatement();
}

bool BrainCompiler::compileEditorLine() {
  // Same cut as in compileLine; only a call is compiled, with the temporary count reset first.
  std::string call = line_.substr(0, line_.size() - kEditorSuffix.size() + 1);
  if (normaliseLine(call, normalised_)) {
    context_.temporaries = 0;
    compileCall(context_, normalised_.text);
  }
  // A faulty editor call is no reason to refuse building the scene: it is simply left out.
  context_.error.clear();
  return emitter_->failure().empty() || fail(std::string(emitter_->failure()));
}

bool BrainCompiler::compileStatement() {
  if (!normaliseLine(line_, normalised_)) return fail("Brackets nesting error!");
  context_.temporaries = 0;
  std::string_view s = normalised_.text;

  if (normalised_.startsWithIf()) {
    warnIfParserMemoryLow();
    // The condition's code is emitted before the nesting limit is checked; beginIf follows it.
    if (!compileExpression(context_, std::string(s.substr(2)))) return false;
    if (openIfs_ >= kMaxOpenIfBlocks) return fail("Too many nested if blocks!");
    emitter_->beginIf();
    ++openIfs_;
  } else if (s == "else" || s == "endif") {
    if (openIfs_ == 0) return fail(std::string(kNestingMessage));
    if (s == "else") {
      emitter_->beginElse();
    } else {
      emitter_->endIf();
      --openIfs_;
    }
  } else {
    warnIfParserMemoryLow();
    // The right side is only the text between the first and second '='. So "a=b=c" assigns b to a,
    // while "a==b" (empty right side), and any line with no '=', compile whole as an expression.
    size_t eq = s.find('=');
    std::string_view right;
    if (eq != std::string_view::npos) {
      size_t second = s.find('=', eq + 1);
      right = s.substr(eq + 1, second == std::string_view::npos ? std::string_view::npos : second - eq - 1);
    }
    if (right.empty()) return compileExpression(context_, std::string(s));

    std::string_view left = s.substr(0, eq);
    Operand target;
    switch (classifyOperand(context_, left, target)) {
      case OperandStatus::Ok:
        break;
      case OperandStatus::Unknown:
        return fail("Unknown symbol '" + brain_syntax::readable(left) + "'!");
      case OperandStatus::Failed:
        return false;
    }
    if (target.kind != OperandKind::Variable) {
      return fail("Only a variable can be assigned a value: '" + brain_syntax::readable(left) + "'!");
    }
    if (!compileExpression(context_, std::string(right))) return false;
    emitter_->assignVariable(target.value);
  }
  // Failures the emitter records, rather than returns, become this line's error through fail.
  return emitter_->failure().empty() || fail(std::string(emitter_->failure()));
}

bool BrainCompiler::labelFromText(std::string_view text, std::array<char, kLabelNameBytes>& padded) {
  // Longer names are refused. Shorter ones are space padded, so "loop" and "loop " compare equal.
  if (text.size() > kLabelNameBytes) return fail("Labels can't be longer than 16 characters");
  padded.fill(' ');
  std::copy(text.begin(), text.end(), padded.begin());
  return true;
}

int BrainCompiler::labelIndex(const std::array<char, kLabelNameBytes>& padded) {
  for (int i = 0; i < labelCount_; ++i) {
    // Linear lookup over at most kMaxLabels. An unknown name is added as undefined, so a goto
    // before its label reserves the index that the later definition finds.
    if (labels_[i].name == padded) return i;
  }
  if (labelCount_ == kMaxLabels) {
    fail("Too many labels: at most " + std::to_string(kMaxLabels) + " in one brain!");
    return -1;
  }
  Label& l = labels_[labelCount_];
  l.name = padded;
  l.defined = false;
  l.firstUseLine = 0;
  l.firstUseText.clear();
  return labelCount_++;
}

bool BrainCompiler::jumpTo(std::string_view target, bool subroutine) {
  std::array<char, kLabelNameBytes> padded;
  if (!labelFromText(target, padded)) return false;
  int id = labelIndex(padded);
  if (id < 0) return false;
  Label& l = labels_[id];
  // Only the first use of a still undefined label is kept, for the "not defined" report.
  if (!l.defined && l.firstUseLine == 0) {
    l.firstUseLine = lineNumber_;
    l.firstUseText = line_;
  }
  if (subroutine) {
    emitter_->gosubLabel(id);
  } else {
    emitter_->gotoLabel(id);
  }
  return emitter_->failure().empty() || fail(std::string(emitter_->failure()));
}

bool BrainCompiler::defineLabel(std::string_view name) {
  std::array<char, kLabelNameBytes> padded;
  if (!labelFromText(name, padded)) return false;
  int id = labelIndex(padded);
  if (id < 0) return false;
  if (labels_[id].defined) return fail("Label already defined");
  labels_[id].defined = true;
  emitter_->defineLabel(id);
  return emitter_->failure().empty() || fail(std::string(emitter_->failure()));
}

bool BrainCompiler::checkLabelsDefined() {
  for (int i = 0; i < labelCount_; ++i) {
    const Label& l = labels_[i];
    if (l.defined) continue;
    // Only the first undefined label in creation order is reported, without its padding, at the
    // line and text of its first use.
    std::string_view name = trimRightSpaces(std::string_view(l.name.data(), l.name.size()));
    errorMessage_ = "Label '" + std::string(name) + "' is not defined!";
    errorLine_ = l.firstUseLine;
    error_ = lineContext(l.firstUseText, l.firstUseLine) + errorMessage_;
    return false;
  }
  return true;
}

void BrainCompiler::warnIfParserMemoryLow() {
  // Warns at most once per brain, and only when both a string stack and a warnings sink are given.
  if (warnedThisBrain_ || options_->stringStack == nullptr || options_->warnings == nullptr) return;
  uint32_t free = options_->stringStack->freeBytes();
  if (free >= kLowParserMemory) return;
  warnedThisBrain_ = true;
  options_->warnings->valueWarning(free, "Warning! Expression parser memory low.");
}

bool BrainCompiler::fail(std::string message) { return context_.fail(std::move(message)); }

std::string BrainCompiler::lineContext(std::string_view text, int line) const {
  return std::string(text) + " (" + std::to_string(line) + ")|";
}

}  // namespace quarn
