#pragma once
// What the runtime library of the brains keeps for the life of the process: the buffer table
// and a few marks of things seen or said once.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "brain/library/buffer_table.h"

namespace quarn {

// The editor screens the dialog instructions open. The brain layer cannot see the editor, so
// the program sets these when it starts; an unset one leaves its instruction without a box.
struct DialogScreens {
  // The text input: the edited text, or nothing when no box could be shown.
  std::function<std::string(std::string_view prompt, std::string_view initial, int32_t width)> inputBox;
  // A list to choose from: the index chosen, or -1.
  std::function<int32_t(std::string_view title, const std::vector<std::string>& items)> listBox;
  // The file selector: the chosen path, or "".
  std::function<std::string(std::string_view startFolder, std::string_view pattern)> fileBox;
};

struct BrainLibraryState {
  BufferTable buffers;
  DialogScreens dialogs;

  // The mouse position any_input_exit compares with, taken at its first call in a run (a run
  // is recognised by its pass count starting again).
  bool mouseMarked = false;
  int32_t markX = 0;
  int32_t markY = 0;
  int32_t lastExitCheckPass = -1;

  bool portsNoted = false;  // the log said once that hardware ports are out of reach
};

inline BrainLibraryState& brainLibrary(Engine& engine) { return *engine.library; }

// A file name given as a string argument, as the file primitives take it. False when the
// argument names no text, or a text that is empty or too long to be a path.
inline bool pathArgument(Engine& engine, int32_t argument, EngineString& path) {
  std::optional<std::string_view> text =
      stringArgument(engine.memory, brainLibrary(engine).buffers, argument);
  if (!text || text->empty() || text->size() > static_cast<size_t>(kMaxPathLength)) return false;
  assign(path, *text);
  return true;
}

}  // namespace quarn
