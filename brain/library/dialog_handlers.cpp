/*
 * Runs the three dialog instructions. Each one first checks that its target is a string variable,
 * then asks the dialog screen held in the library state. Afterwards it restarts pacing so the wait
 * is not caught up, and writes the answer into the variable, cut to fit and closed with a NUL.
 * When the screen is missing, this is noted and the instruction answers its nothing-chosen value
 * (0 or -1). A target that is no variable raises the library error before anything else happens.
 */
#include "brain/library/dialog_handlers.h"

#include <cstring>
#include <string>
#include <vector>

#include "brain/library/library_errors.h"
#include "brain/library/library_state.h"
#include "platform/run_control.h"

namespace quarn::handlers {

namespace {

// A text argument as an owned string; an argument that names no text reads as the empty string.
std::string textOf(Engine* engine, int32_t argument) {
  std::optional<std::string_view> t = stringArgument(engine->memory, brainLibrary(*engine).buffers, argument);
  return t ? std::string(*t) : std::string();
}

// The string variable an answer goes to; a value that is no variable raises the error.
std::span<uint8_t> destination(Engine* engine, int32_t h, std::string_view position,
                               std::string_view instruction) {
  if (!isBufferHandle(h)) {
    raiseLibraryError(*engine, notStringVariableText(position, instruction));
    return {};
  }
  return bufferBytes(brainLibrary(*engine).buffers, h);
}

// Stores `s` and a NUL, cut to what the variable holds.
void store(std::span<uint8_t> buffer, std::string_view s) {
  if (buffer.empty()) return;
  // At most size-1 bytes are copied, so the NUL always fits: a 5-byte variable given "hello world"
  // holds "hell".
  size_t n = std::min(s.size(), buffer.size() - 1);
  std::memmove(buffer.data(), s.data(), n);
  buffer[n] = 0;
}

// A box holds up the world: the time it takes is not caught up afterwards.
void afterBox(Engine* engine) { restartPacing(*engine); }

}  // namespace

int32_t inputBox(Engine* engine, int32_t prompt, int32_t h, int32_t width, int32_t, int32_t) {
  std::span<uint8_t> dst = destination(engine, h, "Second", "INPUT_BOX");
  if (dst.empty()) return 0;
  const DialogScreens& screens = brainLibrary(*engine).dialogs;
  if (!screens.inputBox) {
    noteMissing(*engine, "The text input box outside the editor");
    return 0;
  }
  // The variable's current text is read before anything is stored, so the box opens on the old
  // value and the user edits it.
  std::string answer = screens.inputBox(textOf(engine, prompt), textOf(engine, h), width > 0 ? width : 400);
  afterBox(engine);
  store(dst, answer);
  // The answer is the stored length, which is shorter than the answer typed when the variable is
  // too small for it.
  return static_cast<int32_t>(std::min(answer.size(), dst.size() - 1));
}

int32_t listBox(Engine* engine, int32_t title, int32_t h, int32_t items, int32_t separator, int32_t) {
  std::span<uint8_t> dst = destination(engine, h, "Second", "LIST_BOX");
  if (dst.empty()) return -1;
  const DialogScreens& screens = brainLibrary(*engine).dialogs;
  if (!screens.listBox) {
    noteMissing(*engine, "The list box outside the editor");
    return -1;
  }
  // A separator outside 1..255 falls back to a comma; values 128..255 become negative chars but
  // still match the same bytes in find.
  const char sep = separator > 0 && separator < 256 ? static_cast<char>(separator) : ',';
  std::vector<std::string> entries;
  std::string all = textOf(engine, items);
  // The loop runs while at <= size, so "a,,b," gives "a", "", "b" and "", and an empty text gives
  // one empty entry.
  for (size_t at = 0; at <= all.size();) {
    size_t end = all.find(sep, at);
    if (end == std::string::npos) end = all.size();
    entries.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  int32_t chosen = screens.listBox(textOf(engine, title), entries);
  afterBox(engine);
  // An index outside the list counts as no choice, so h is written only for a real entry.
  if (chosen < 0 || chosen >= static_cast<int32_t>(entries.size())) return -1;
  store(dst, entries[static_cast<size_t>(chosen)]);
  return chosen;
}

int32_t fileBox(Engine* engine, int32_t h, int32_t pattern, int32_t, int32_t, int32_t) {
  std::span<uint8_t> dst = destination(engine, h, "First", "FILE_BOX");
  if (dst.empty()) return 0;
  const DialogScreens& screens = brainLibrary(*engine).dialogs;
  if (!screens.fileBox) {
    noteMissing(*engine, "The file selector outside the editor");
    return 0;
  }
  std::string start = textOf(engine, h);
  // The start folder is the text up to and including its last slash: "maps/town/a.txt" starts in
  // "maps/town/"; text with no slash starts in the base directory.
  const size_t slash = start.find_last_of('/');
  start = slash == std::string::npos ? engine->paths.baseDirectory->str() : start.substr(0, slash + 1);
  std::string wanted = textOf(engine, pattern);
  std::string chosen = screens.fileBox(start, wanted.empty() ? "*.*" : wanted);
  afterBox(engine);
  // An empty path from the screen means nothing was chosen and h stays as it was.
  if (chosen.empty()) return 0;
  store(dst, chosen);
  return -1;
}

}  // namespace quarn::handlers
