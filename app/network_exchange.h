#pragma once
// The world step's side of a network session: local elements publish their shared fields,
// remote ones take what their owners sent, and at the end of the step the state packet goes
// out when the send countdown says so.

#include <cstdint>
#include <vector>

#include "core/engine.h"
#include "platform/net/state_packet.h"
#include "world/network_sharing.h"

namespace quarn {

// An element is local when this copy owns it: its `machine` is this copy's player number, or
// it is 0 and this copy hosts.
bool ownsElement(Engine& engine, const ElementRecord& r);
void shareRunElement(Engine& engine, std::vector<OutgoingElement>& outgoing, int32_t index, ElementRecord& r,
                     const SharedFields& saved);
void exchangeNetwork(Engine& engine, const std::vector<OutgoingElement>& outgoing, uint32_t tickCounter);

}  // namespace quarn
