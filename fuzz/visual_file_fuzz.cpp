// Arbitrary bytes as a visual file (.v3d): split into part lines and frames, every line read as
// a part. A part written back and read again must give the same line, and frames must number
// the lines 1, 2, ... without gaps.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "project/visual_file.h"
#include "fuzz/fuzz_check.h"

using quarn::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = visualLines(text);
  std::vector<int32_t> frames = frameOfEachLine(lines);
  check(frames.size() == lines.size());
  for (size_t i = 0; i < frames.size(); ++i)
    check(frames[i] == (i == 0 ? 1 : frames[i - 1]) || frames[i] == frames[i - 1] + 1);
  for (const std::string& line : lines) {
    check(!line.empty());
    VisualPart part = parsePartLine(line);
    check(part.morphPercent >= 0 && part.morphPercent <= 100);
    check(static_cast<int32_t>(part.textureMode) >= 0 && static_cast<int32_t>(part.textureMode) <= 3);
    std::string once = formatPartLine(part);
    check(formatPartLine(parsePartLine(once)) == once);
  }
  return 0;
}
