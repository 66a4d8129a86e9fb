/*
 * Builds the brain state with the chosen back end, runs one element's brain, and turns a stop
 * status into run-time error text. runElementBrain can be re-entered: a handler that runs another
 * brain calls it again with the same state. The outermost call, at nesting 0, resets the budget
 * and the report flag, and inner calls share both. currentElement is saved and restored around
 * each run, so a nested run hands handlers back their caller's element.
 */
#include "brain/backends/brain_runtime.h"

#include "world/element_handle.h"

namespace quarn {

std::unique_ptr<BrainState> makeBrainState(const char* setting, std::string* problem) {
  // An unknown name still yields the default kind, so nullptr comes only from a kind that cannot
  // be made.
  std::unique_ptr<BrainBackend> backend = makeBrainBackend(chooseBrainBackend(setting, problem), problem);
  if (backend == nullptr) return nullptr;
  return std::make_unique<BrainState>(std::move(backend));
}

std::string brainStopMessage(BrainRunStatus status, std::string_view elementName) {
  std::string who = "The brain of '" + std::string(elementName) + "'";
  switch (status) {
    case BrainRunStatus::Returned:
      // An empty text for a normal return; runElementBrain never raises for it.
      return {};
    case BrainRunStatus::Runaway:
      return who +
             " does not come back: it loops without end (goto) or calls subroutines without end (gosub)";
    case BrainRunStatus::TooDeep:
      return who + " opened more than " + std::to_string(kMaxGosubDepth) +
             " subroutines at once (gosub without return)";
    case BrainRunStatus::TooNested:
      return who + " was started from within " + std::to_string(kMaxNestedBrainRuns) +
             " brains running at once (execute without end)";
    case BrainRunStatus::BadEntry:
      return who + " has no compiled code";
    case BrainRunStatus::BadElement:
      return who + " was run for something that is not an element";
    case BrainRunStatus::OtherHandlers:
      return who + " was compiled for other instruction handlers than it runs with";
  }
  return who + " stopped";
}

std::string elementNameForErrors(const BrainState& state, int32_t index) {
  if (index >= 0 && static_cast<size_t>(index) < state.elementNames.size()) {
    return state.elementNames[static_cast<size_t>(index)];
  }
  // For example, index 300 with no such name gives "element 300".
  return "element " + std::to_string(index);
}

BrainRunStatus runElementBrain(BrainState& state, const BrainRunContext& context, int32_t index) {
  // Only the outermost run refills the budget and allows a new report; nested runs keep spending
  // what is left.
  if (state.nesting == 0) {
    state.budget = context.backEdgeBudget;
    state.stopReported = false;
  }
  // Stays BadElement when the nesting limit and the budget allow a run but the index is outside 0
  // to kElementCount - 1.
  BrainRunStatus status = BrainRunStatus::BadElement;
  if (state.nesting >= kMaxNestedBrainRuns) {
    status = BrainRunStatus::TooNested;
  } else if (state.nesting > 0 && state.budget == 0) {
    // A brain started from within another spends one unit of the shared budget: a brain that
    // starts itself twice would otherwise make 2^64 starts inside the nesting limit.
    status = BrainRunStatus::Runaway;
  } else if (index >= 0 && index < kElementCount) {
    // The outermost start is free; each nested start costs one unit, so with the budget at 0 the
    // next nested start is refused as Runaway.
    if (state.nesting > 0) --state.budget;
    ElementRecord& record = elementTable(*context.memory)[index];
    int32_t handle = elementHandle(*context.memory, index);
    // Restoring the outer handle afterwards gives 0 again at top level, as BrainState promises
    // between brains.
    int32_t outer = state.currentElement;
    state.currentElement = handle;
    ++state.nesting;
    status = state.backend->run(state.code, record.brain_entry, handle, context, state.budget);
    --state.nesting;
    state.currentElement = outer;
    // Incremented through uint32_t so the counter wraps instead of overflowing a signed int. It
    // counts every run that was started, whatever status the back end returned.
    record.timer = static_cast<int32_t>(static_cast<uint32_t>(record.timer) + 1u);
  }
  // Only the first stop in a run is raised. Outer runs that see a nested run's failed status find
  // stopReported set and do not raise it again.
  if (status != BrainRunStatus::Returned && !state.stopReported && context.errors != nullptr) {
    state.stopReported = true;
    context.errors->raise(brainStopMessage(status, elementNameForErrors(state, index)));
  }
  return status;
}

}  // namespace quarn
