#pragma once
// What the runtime library of the brains keeps for the life of the process: the buffer table
// and a few marks of things seen or said once.

#include <cstdint>

#include "core/engine.h"
#include "brain/library/buffer_table.h"

namespace quarn {

struct BrainLibraryState {
  BufferTable buffers;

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
