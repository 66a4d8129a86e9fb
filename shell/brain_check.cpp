/*
 * Compiles every element's brain with the interpreter back end and turns each failure into a
 * BrainProblem whose file and line point where the user edits. brainOrigins re-reads the project
 * file as text to find, for each element, either the .brn source it names or the .prj line where
 * its embedded brain starts. checkBrains then compiles each element's working brain file in
 * element order and maps the compiler's error line through that origin. When the project text
 * cannot be read, every origin stays the project file with no line.
 */
#include "shell/brain_check.h"

#include <string_view>

#include "brain/backends/brain_runtime.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/compiler/string_pool.h"
#include "core/file_bytes.h"
#include "world/element_line.h"

namespace quarn::shell {

namespace {

// Caps both the project text and each brain read at 64 MiB (64 << 20 = 67,108,864 bytes).
constexpr size_t kMaxProjectBytes = 64u << 20;

// Splits on '\n' and drops a trailing '\r', so "a\r\nb\n" gives "a", "b" with no empty last entry.
// Empty lines in the middle are kept, and they matter: the element lines end at the first line
// whose field 36 is empty.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

struct BrainOrigin {
  std::string file;
  int firstLine = 0;  // the file's line that holds the brain's line 1
};

// Where each element's brain was read from, found as the project reader finds it: element
// lines after the header and the count, then the brain section from its "@0" line, whose
// markers the elements with a "-" brain take in turn.
std::vector<BrainOrigin> brainOrigins(const std::string& projectPath, const std::string& base,
                                      int32_t count) {
  std::vector<BrainOrigin> origins(static_cast<size_t>(count), BrainOrigin{projectPath, 0});
  std::string text;
  if (readFileBytes(projectPath, kMaxProjectBytes, text) != FileRead::Ok) return origins;
  std::vector<std::string_view> lines = splitLines(text);
  size_t i = 0;
  while (i < lines.size() && !lines[i].empty() && lines[i][0] == ';') ++i;
  ++i;  // the element count
  std::vector<std::string> sources;
  // Field 4 of each element line is its brain source: "-" for a brain kept in the project file,
  // otherwise a file path.
  for (; i < lines.size() && !subField(lines[i], 36, '|').empty(); ++i)
    sources.push_back(subField(lines[i], 4, '|'));
  size_t marker = i;
  while (marker < lines.size() && lines[marker] != "@0") ++marker;
  for (int32_t e = 0; e < count && static_cast<size_t>(e) < sources.size(); ++e) {
    BrainOrigin& origin = origins[static_cast<size_t>(e)];
    const std::string& source = sources[static_cast<size_t>(e)];
    if (source != "-") {
      std::string file = source;
      for (char& c : file)
        if (c == '\\') c = '/';
      // A "./" source is relative to the project's base directory, matching how the brain paths
      // were written.
      if (file.starts_with("./")) file = base + file.substr(2);
      origin = {file, 1};
      continue;
    }
    if (marker >= lines.size()) continue;
    origin.firstLine = static_cast<int>(marker) + 2;
    ++marker;
    while (marker < lines.size() && (lines[marker].empty() || lines[marker][0] != '@')) ++marker;
  }
  return origins;
}

}  // namespace

std::string formatProblem(const BrainProblem& p) {
  std::string out = p.file + ":";
  if (p.line > 0) out += std::to_string(p.line) + ":";
  out += " '" + p.elementName + "' brain (element " + std::to_string(p.element) + "): " + p.message;
  return out;
}

BrainCheck checkBrains(ShellProject& project) {
  BrainCheck check;
  std::string problem;
  // When no back end can be made or its code cannot be made writable, one problem is filed against
  // the project file, and checked stays 0.
  std::unique_ptr<BrainState> brains = makeBrainState("interp", &problem);
  const int32_t count = project.elementCount();
  std::vector<BrainOrigin> origins = brainOrigins(project.path(), project.baseDirectory(), count);
  if (!brains || !brains->code.makeWritable()) {
    check.problems.push_back({project.path(), 0, 0, "", "the brain compiler cannot be started " + problem});
    return check;
  }
  brains->code.reset();
  StringPool pool = wholePool(project.memory());
  BrainCompiler compiler(project.memory(), pool);
  BrainCompileOptions options;
  options.baseDirectory = project.baseDirectory();

  for (int32_t e = 0; e < count; ++e) {
    std::string name = project.field(e, line_field::kName);
    std::string working = project.field(e, line_field::kBrain);
    std::string source;
    FileRead read = readFileBytes(working, kMaxProjectBytes, source);
    Emitter& emitter = brains->backend->beginBrain(brains->code);
    // closeBrain runs for every element, even after a failed read, so each beginBrain is matched.
    // A read failure never reaches the compiler.
    bool ok = read == FileRead::Ok && compiler.compileSource(source, emitter, options);
    brains->backend->closeBrain(ok);
    ++check.checked;
    if (ok) continue;
    const BrainOrigin& origin = origins[static_cast<size_t>(e)];
    BrainProblem p{origin.file, 0, e, name, ""};
    if (read != FileRead::Ok) {
      p.message = "the brain cannot be read";
    } else {
      p.message = compiler.errorMessage();
      if (compiler.errorLine() > 0 && origin.firstLine > 0)
        p.line = origin.firstLine + compiler.errorLine() - 1;
    }
    check.problems.push_back(std::move(p));
  }
  return check;
}

}  // namespace quarn::shell
