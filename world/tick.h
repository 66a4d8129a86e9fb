#pragma once
// The simulation tick: one step of game time. It clears every element's joined bit, refreshes
// the visual pick when a brain asked for picking, runs the brain of every element that is on
// and not disabled, in element order, and counts the tick.
//
// The tick moves nothing by itself: elements move through their brains. Brains are run through
// TickHooks, so the world knows nothing of how brains are compiled or called.

#include <cstdint>

#include "world/element_record.h"
#include "world/network_sharing.h"

namespace quarn {

// Ticks before elements are shared in a network session, counted down at the end of each tick.
inline constexpr int32_t kNetworkStartCountdown = 3;

struct TickState {
  uint32_t counter = 0;  // ticks since the brains were compiled
  int32_t networkStartCountdown = kNetworkStartCountdown;
  bool pickRequest = false;  // a brain uses visual picking: refresh the pick before the brains
  int32_t pickResult = 0;    // the last non-zero pick
};

class TickHooks {
 public:
  virtual ~TickHooks() = default;
  // The visual-pick query; 0 keeps the previous result.
  virtual int32_t pick() = 0;
  // Runs element `index`'s brain once and counts the run in its timer. False when the run has
  // been stopped (a run-time error): the brains after it wait for a tick that never comes.
  virtual bool runBrain(int32_t index) = 0;
  // Network sharing (world/network_sharing.h); without a session nothing is shared.
  virtual bool networkSession() { return false; }
  // Before any brain, in a session: the shared globals, given the network start countdown
  // (prepared on the tick where it is 1, taken in from the owners once it is 0).
  virtual void shareGlobals(int32_t) {}
  // After element `index`'s brain, for an element that shares fields: publish or apply.
  virtual void shareElement(int32_t, ElementRecord&, const SharedFields&) {}
  // At the end of every tick: the session's statistics and sending.
  virtual void networkExchange(uint32_t) {}
};

// One tick over elements 0..lastElement of `table` (lastElement is limited to the table).
void tick(ElementRecord* table, int32_t lastElement, TickState& state, TickHooks& hooks);

}  // namespace quarn
