#include "core/run_mode_file.h"

#include <vector>

#include "core/crlf_lines.h"
#include "core/file_bytes.h"
#include "core/text_library.h"

namespace quarn {

namespace {
// Five short lines; anything far larger is not a run-mode file the editor shell wrote.
constexpr size_t kMaxRunModeFileBytes = size_t{1} << 20;
}  // namespace

RunModeFile readRunModeFile(const std::string& path, StringState& strings) {
  RunModeFile file;
  std::string bytes;
  if (readFileBytes(path, kMaxRunModeFileBytes, bytes) != FileRead::Ok) return file;
  file.present = true;
  std::vector<std::string> lines = splitCrlfLines(bytes);

  EngineString& line = strings.stack.take();
  auto numberOnLine = [&](size_t index, int32_t missing) {
    if (index >= lines.size()) return missing;
    assign(line, lines[index]);
    return value(strings, line);
  };
  if (!lines.empty()) {
    assign(line, lines[0]);  // cut at the capacity like every engine string
    file.projectPath = line.str();
  }
  file.runMode = numberOnLine(1, 0);
  for (size_t n = 0; n < file.numbers.size(); ++n) file.numbers[n] = numberOnLine(n + 2, -1);
  strings.stack.release(line);
  return file;
}

}  // namespace quarn
