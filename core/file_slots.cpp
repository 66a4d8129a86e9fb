/*
 * Keeps a fixed table of FILE handles indexed by slot number, plus the slot selected for input and
 * the slot selected for output. Every read and write finds its selection through selected, which
 * refuses closed slots. readLine reads through a two-entry give-back stack, so it can look one
 * byte past a CR and split an over-long line without losing bytes. Text writes go to the screen
 * sink when no output file is selected.
 */
#include "core/file_slots.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "core/path_lookup.h"

namespace quarn {

namespace {

constexpr int kCr = '\r';
constexpr int kLf = '\n';

// Answers null for an out-of-range slot or a slot with no open file, so callers treat both cases
// as nothing selected.
FileSlot* selected(FileSlots& files, int slot) {
  if (!validSlot(slot)) return nullptr;
  FileSlot& s = files.slots[static_cast<size_t>(slot)];
  return s.file ? &s : nullptr;
}

int nextByte(FileSlot& s) {
  if (s.pushedCount > 0) return s.pushedBack[static_cast<size_t>(--s.pushedCount)];
  return std::getc(s.file);
}

// Gives bytes back in reverse order of reading: the last one given back is read first.
void giveBack(FileSlot& s, int c) {
  // EOF is never stored, so a CR at the very end of the file gives nothing back.
  if (c != EOF) s.pushedBack[static_cast<size_t>(s.pushedCount++)] = c;
}

void attach(FileSlots& files, int slot, std::FILE* f) {
  FileSlot& s = files.slots[static_cast<size_t>(slot)];
  s.file = f;
  s.pushedCount = 0;
}

bool writeToOutput(FileSlot& out, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), out.file) == text.size();
}

}  // namespace

FileSlots::~FileSlots() { closeAllSlots(*this); }

bool validSlot(int slot) { return slot >= 0 && slot < kFileSlotCount; }

bool openForReading(FileSlots& files, int slot, const EngineString& path) {
  if (!validSlot(slot)) return false;
  closeSlot(files, slot);
  std::optional<std::string> p = hostPath(path);
  if (!p) return false;
  std::FILE* f = openExisting(*p);
  if (!f) return false;
  attach(files, slot, f);
  return true;
}

bool openForWriting(FileSlots& files, int slot, const EngineString& path) {
  if (!validSlot(slot)) return false;
  closeSlot(files, slot);
  std::optional<std::string> p = hostPath(path);
  if (!p) return false;
  // Uses open rather than fopen so that close-on-exec and mode 0644 can be set on creation.
  int fd = ::open(resolveForWriting(*p).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::FILE* f = ::fdopen(fd, "wb");
  // When fdopen fails, the descriptor is still open, so it is closed here before failing.
  if (!f) {
    ::close(fd);
    return false;
  }
  attach(files, slot, f);
  return true;
}

void closeSlot(FileSlots& files, int slot) {
  if (!validSlot(slot)) return;
  FileSlot& s = files.slots[static_cast<size_t>(slot)];
  if (s.file) std::fclose(s.file);
  s = FileSlot{};
  if (files.input == slot) files.input = kNoSlot;
  if (files.output == slot) files.output = kNoSlot;
}

void closeAllSlots(FileSlots& files) {
  for (int slot = 0; slot < kFileSlotCount; ++slot) closeSlot(files, slot);
}

void selectInput(FileSlots& files, int slot) { files.input = selected(files, slot) ? slot : kNoSlot; }
void noInput(FileSlots& files) { files.input = kNoSlot; }
void selectOutput(FileSlots& files, int slot) { files.output = selected(files, slot) ? slot : kNoSlot; }
void noOutput(FileSlots& files) { files.output = kNoSlot; }

EngineString& readLine(FileSlots& files, StringState& st) {
  EngineString& line = st.result;
  line.length = 0;
  FileSlot* in = selected(files, files.input);
  if (!in) {
    files.endOfFile = -1;
    return line;
  }
  files.endOfFile = 0;
  for (;;) {
    int c = nextByte(*in);
    if (c == EOF) {
      files.endOfFile = -1;
      return line;
    }
    // A CR ends the line only when LF follows. Otherwise the byte after it is given back and the
    // CR stays in the line.
    if (c == kCr) {
      int after = nextByte(*in);
      if (after == kLf) return line;
      giveBack(*in, after);
    }
    // Checked after the CR LF test, so a full-length line followed by CR LF ends normally. When
    // the line is full, c is given back last and is therefore read first: a CR whose follower 'x'
    // was already given back comes back as CR, then 'x'.
    if (line.length == kEngineStringCapacity) {
      // The line is full and does not end here: the rest becomes the next line.
      giveBack(*in, c);
      return line;
    }
    line.chars[line.length++] = static_cast<char>(c);
  }
}

bool writeBytes(FileSlots& files, std::span<const uint8_t> bytes) {
  FileSlot* out = selected(files, files.output);
  if (!out) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), out->file) == bytes.size();
}

bool writeText(FileSlots& files, const EngineString& s) {
  if (FileSlot* out = selected(files, files.output)) return writeToOutput(*out, s.view());
  if (!files.screenText) return false;
  files.screenText(s.view());
  return true;
}

bool writeLine(FileSlots& files, const EngineString& s) {
  // The text and its CR LF are two separate writes, and the second is skipped when the first
  // fails.
  if (FileSlot* out = selected(files, files.output))
    return writeToOutput(*out, s.view()) && writeToOutput(*out, "\r\n");
  if (!files.screenText) return false;
  files.screenText(s.view());
  files.screenText("\r\n");
  return true;
}

}  // namespace quarn
