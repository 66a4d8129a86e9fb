#pragma once
// The world step's side of a network session: local elements publish their shared fields,
// remote ones take what their owners sent, the globals of the project's shared list owned
// elsewhere take their owners' values, and at the end of the step the state packet goes out
// when the send countdown says so.

#include <array>
#include <cstdint>
#include <vector>

#include "core/engine.h"
#include "platform/net/state_packet.h"
#include "world/network_sharing.h"
#include "world/shared_globals.h"

namespace quarn {

// What a player number owns here: this copy's player number, and 0 when this copy hosts. An
// element is local when its `machine` is owned here; so is a shared global by its owner.
bool ownedHere(Engine& engine, int32_t owner);
bool ownsElement(Engine& engine, const ElementRecord& r);
// Every element's incoming state, read from the session once per step (when the first remote
// element needs it), so that the step takes the session's lock once, not once per element.
struct IncomingStep {
  bool taken = false;
  std::array<NetStateWords, kNetElementCount> words;
};
void shareRunElement(Engine& engine, std::vector<OutgoingElement>& outgoing, IncomingStep& incoming,
                     int32_t index, ElementRecord& r, const SharedFields& saved);
// Before the brains: on the tick where the start countdown is 1, every entry owned elsewhere
// takes this copy's value, so that a global is never overwritten by "nothing received"; from
// the countdown's end, every such entry's value (the latest that arrived) goes into its global.
void shareGlobals(Engine& engine, const std::vector<SharedGlobal>& shared, int32_t startCountdown);
// `shared` is the project's shared list: the packet carries the values of the entries owned
// here, and the receiver reads packets against the list's size.
void exchangeNetwork(Engine& engine, const std::vector<OutgoingElement>& outgoing,
                     const std::vector<SharedGlobal>& shared, uint32_t tickCounter);

}  // namespace quarn
