#pragma once
// Copying the game program into a game folder: the game's window title is written over the
// title placeholder, and the editor-only stretch between the two marker sequences is blanked.
//
// The placeholder is the 32 bytes "kelp-demo" + 23 spaces that the program keeps as its window
// title (core/program_title.h). The markers are 8 bytes of code without effect
// (inc eax; dec eax; add eax,3; sub eax,3 in 32-bit code: 40 48 83 C0 03 83 E8 03) that the
// program's build places at the start and the end of its editor-only code.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quarn {

inline constexpr size_t kTitlePlaceholderBytes = 32;

// Every copy of the placeholder becomes `title` + spaces, cut to 32 bytes. Answers the places
// patched.
int patchTitle(std::span<uint8_t> program, std::string_view title);

// From one byte after the first marker up to the next marker (or the end), every byte becomes
// 0. Answers the bytes blanked (0 when there is no marker).
size_t blankEditorCode(std::span<uint8_t> program);

// The marker sequence and the placeholder, built at run time so that neither stands in the
// program's own data where a copy would find it.
std::array<uint8_t, 8> editorCodeMarker();
std::string titlePlaceholder();

enum class ProgramCopy {
  Copied,
  SourceMissing,  // nothing written
  WriteFailed     // nothing written (the target, if any, is as it was)
};

// Reads `source` whole, patches and blanks, and writes `destination` (staged, executable).
ProgramCopy copyProgram(std::string_view source, std::string_view destination, std::string_view title);

}  // namespace quarn
