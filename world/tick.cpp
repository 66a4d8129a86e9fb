#include "world/tick.h"

#include <algorithm>

namespace quarn {

void tick(ElementRecord* table, int32_t lastElement, TickState& state, TickHooks& hooks) {
  int32_t last = std::min(lastElement, kElementCount - 1);
  bool session = hooks.networkSession();
  if (session) hooks.shareGlobals(state.networkStartCountdown);
  if (state.pickRequest) {
    if (int32_t picked = hooks.pick(); picked != 0) state.pickResult = picked;
  }
  for (int32_t i = 0; i <= last; ++i) table[i].flags &= ~kFlagJoined;
  // Each element's flags are read just before its turn, so an element switched on by an
  // earlier brain of this tick runs in it, and one switched on by a later brain waits.
  bool sharing = state.networkStartCountdown == 0 && session;
  for (int32_t i = 0; i <= last; ++i) {
    bool shares = sharing && sharesElement(table[i]);
    SharedFields saved;
    if (shares) saved = saveSharedFields(table[i]);
    if (brainRuns(table[i]) && !hooks.runBrain(i)) break;
    if (shares) hooks.shareElement(i, table[i], saved);
  }
  if (state.networkStartCountdown > 0) --state.networkStartCountdown;
  ++state.counter;
  hooks.networkExchange(state.counter);
}

}  // namespace quarn
