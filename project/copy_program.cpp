/*
 * Produces a game program from an existing program file. copyProgram reads the whole file,
 * patchTitle overwrites every occurrence of the title placeholder with the game's title, and
 * blankEditorCode zeroes the stretch after the first marker. The result is written to the
 * destination and made executable. Both search patterns are assembled at run time, never held
 * whole as constants.
 */
#include "project/copy_program.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "core/file_bytes.h"
#include "core/staged_file.h"

namespace quarn {

namespace {

// A program is a few tens of megabytes with its debugging information.
constexpr size_t kMaxProgramBytes = size_t{1} << 30;

}  // namespace

std::array<uint8_t, 8> editorCodeMarker() {
  // Kept complemented, and read as volatile so that the compiler cannot fold it back into an
  // immediate: the marker never stands whole in this program's own code or data.
  static const volatile uint8_t kComplement[8] = {0xBF, 0xB7, 0x7C, 0x3F, 0xFC, 0x7C, 0x17, 0xFC};
  std::array<uint8_t, 8> marker{};
  // Each stored byte is inverted on the way out to give the marker.
  for (size_t i = 0; i < marker.size(); ++i) marker[i] = static_cast<uint8_t>(~kComplement[i]);
  return marker;
}

std::string titlePlaceholder() {
  // Assembled from two pieces and padded with spaces to the 32-byte width.
  std::string text = "kelp";
  text += "-demo";
  text.resize(kTitlePlaceholderBytes, ' ');
  return text;
}

int patchTitle(std::span<uint8_t> program, std::string_view title) {
  std::string placeholder = titlePlaceholder();
  // Padding before cutting means a short title is filled with spaces and a long one is cut: a
  // 10-character title gets 22 spaces.
  std::string replacement = std::string(title) + std::string(64, ' ');
  replacement.resize(kTitlePlaceholderBytes);
  int patched = 0;
  auto at = program.begin();
  while (true) {
    at = std::search(at, program.end(), placeholder.begin(), placeholder.end());
    if (at == program.end()) break;
    std::memcpy(&*at, replacement.data(), kTitlePlaceholderBytes);
    // The search resumes after the patched bytes, so the replacement text itself is never searched
    // again.
    at += kTitlePlaceholderBytes;
    ++patched;
  }
  return patched;
}

size_t blankEditorCode(std::span<uint8_t> program) {
  std::array<uint8_t, 8> marker = editorCodeMarker();
  auto first = std::search(program.begin(), program.end(), marker.begin(), marker.end());
  if (first == program.end()) return 0;
  // With no second marker, next is the end of the program, and everything after the first marker's
  // first byte is zeroed. The first marker's other seven bytes are zeroed too, while the second
  // marker stays whole.
  auto next = std::search(first + 1, program.end(), marker.begin(), marker.end());
  std::fill(first + 1, next, uint8_t{0});
  return static_cast<size_t>(next - (first + 1));
}

ProgramCopy copyProgram(std::string_view source, std::string_view destination, std::string_view title) {
  std::string bytes;
  if (readFileBytes(source, kMaxProgramBytes, bytes) != FileRead::Ok) return ProgramCopy::SourceMissing;
  std::span<uint8_t> program(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  // Both answers are ignored, so a program without a placeholder or a marker is copied unchanged.
  patchTitle(program, title);
  blankEditorCode(program);
  if (!replaceFile(destination, bytes)) return ProgramCopy::WriteFailed;
  // Mode 0755: read, write and run for the owner, read and run for everyone else.
  if (chmod(std::string(destination).c_str(), 0755) != 0) return ProgramCopy::WriteFailed;
  return ProgramCopy::Copied;
}

}  // namespace quarn
