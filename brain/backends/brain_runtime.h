#pragma once
// The compiled brains of a run and how an element's brain is run.
//
// BrainState holds what every brain of the project shares: the back end, the code area, and
// the facts the rest of the engine reads about the last compilation. Handlers find the
// element whose brain is running in `currentElement`.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "brain/backends/brain_backend.h"
#include "brain/backends/code_area.h"

namespace quarn {

struct BrainState {
  explicit BrainState(std::unique_ptr<BrainBackend> backEnd) : backend(std::move(backEnd)) {}

  std::unique_ptr<BrainBackend> backend;
  CodeArea code;

  // Set by the last compilation of all brains.
  bool brainError = false;     // at least one brain failed to compile and was reported
  bool visualPicking = false;  // some brain reads the pick under the mouse pointer
  uint32_t poolStart = 0;      // string pool positions before the first brain and after the last
  uint32_t poolEnd = 0;
  // Element names by element number, for the run-time errors that name an element.
  std::vector<std::string> elementNames;

  // Handle of the element whose brain runs now; 0 between brains.
  int32_t currentElement = 0;
  // What the brains of the run in progress are run with: set when the run starts, read by the
  // tick and by brains that run other brains (`execute`). No memory outside a run.
  BrainRunContext runContext;

  // Of the run the tick started: brains running at once, what is left of the back-edge budget,
  // and whether a stop was reported already (one report per run is enough).
  int nesting = 0;
  uint32_t budget = 0;
  bool stopReported = false;
};

// The brain state with the back end a setting names (QUARN_BRAIN_BACKEND, may be null).
// nullptr, with the reason in `problem`, when that back end is not part of this build.
std::unique_ptr<BrainState> makeBrainState(const char* setting, std::string* problem = nullptr);

// Runs element `index`'s brain once (its `brain_entry`), with `currentElement` set to the
// element for the handlers, then counts the run in the element's `timer`. Handlers may run
// brains in turn through this function; those share the budget of the outermost run. A brain
// that has to be stopped (an endless loop, endless subroutine calls or brain runs, no code at
// its entry) raises a run-time error that names the element; the caller ends the run.
BrainRunStatus runElementBrain(BrainState& state, const BrainRunContext& context, int32_t index);

// The name an element has in run-time errors: its name from the last compilation, or
// "element N".
std::string elementNameForErrors(const BrainState& state, int32_t index);

// The run-time error text for a brain stopped with this status ("" for Returned).
std::string brainStopMessage(BrainRunStatus status, std::string_view elementName);

}  // namespace quarn
