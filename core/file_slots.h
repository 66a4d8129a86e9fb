#pragma once
// Numbered file slots, line reading and the text library's write / write line.
//
// Slot 0 belongs to the engine's own code; slots 1 to kFileSlotCount - 1 are for the brain
// file instructions. Files are opened without any line-end translation. One slot can be
// selected for input and one for output; reads and writes go through those selections.

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string_view>

#include "core/engine_string.h"
#include "core/string_state.h"

namespace quarn {

inline constexpr int kFileSlotCount = 16;
inline constexpr int kNoSlot = -1;

// Where `writeText` and `writeLine` put their text when no output file is selected: the run-time
// text layer draws it at its text cursor.
using ScreenTextSink = std::function<void(std::string_view)>;

struct FileSlot {
  std::FILE* file = nullptr;
  // Bytes read ahead by readLine and given back; a lone CR at the cut of an over-long line
  // needs two.
  std::array<int, 2> pushedBack{};
  int pushedCount = 0;
};

// Owns the open files; every slot still open is closed when the table goes.
struct FileSlots {
  FileSlots() = default;
  ~FileSlots();
  FileSlots(const FileSlots&) = delete;
  FileSlots& operator=(const FileSlots&) = delete;

  std::array<FileSlot, kFileSlotCount> slots{};
  int input = kNoSlot;    // selected input slot
  int output = kNoSlot;   // selected output slot
  int32_t endOfFile = 0;  // -1 after a read hit the end of the file, 0 otherwise
  ScreenTextSink screenText;
};

bool validSlot(int slot);

// Both close whatever the slot held before. False for a bad slot number or a path that
// cannot be used (empty, too long); then the slot is left closed.
bool openForReading(FileSlots& files, int slot, const EngineString& path);
// Created or truncated, readable and writable by the user.
bool openForWriting(FileSlots& files, int slot, const EngineString& path);

// Closing a selected slot also clears the selection, so later reads and writes never reach a
// closed file.
void closeSlot(FileSlots& files, int slot);
void closeAllSlots(FileSlots& files);

// Selecting a slot that holds no open file selects nothing.
void selectInput(FileSlots& files, int slot);
void noInput(FileSlots& files);
void selectOutput(FileSlots& files, int slot);
void noOutput(FileSlots& files);

// Reads the selected input up to the pair CR LF and leaves the line, without CR LF, in
// st.result. A lone CR or a lone LF is part of the line. At the end of the file the result
// holds what was read and endOfFile is -1; otherwise endOfFile is 0. With no input selected
// the result is empty and endOfFile is -1.
//
// A line longer than the string capacity is cut at 2044 characters and the rest comes back
// from the next call, so no byte of the file is lost. A line of exactly 2044 characters
// followed by CR LF is one line.
EngineString& readLine(FileSlots& files, StringState& st);

// To the selected output; false when none is selected or the write fails.
bool writeBytes(FileSlots& files, std::span<const uint8_t> bytes);

// To the selected output file when one is selected, else to the screen text sink. False when
// the text went nowhere: a failed write, or no output selected and no sink set.
bool writeText(FileSlots& files, const EngineString& s);
// As writeText, followed by CR LF.
bool writeLine(FileSlots& files, const EngineString& s);

}  // namespace quarn
