#include "app/network_exchange.h"

#include <algorithm>
#include <array>

#include "platform/net/net_session.h"
#include "platform/platform_state.h"
#include "world/element_handle.h"
#include "world/world_state.h"

namespace quarn {

bool ownsElement(Engine& engine, const ElementRecord& r) {
  SessionState& net = engine.platform->network;
  return r.machine == net.playerNumber() || (r.machine == 0 && net.host());
}

void shareRunElement(Engine& engine, std::vector<OutgoingElement>& outgoing, int32_t index, ElementRecord& r,
                     const SharedFields& saved) {
  if (ownsElement(engine, r)) {
    outgoing.push_back({index, r.net_sync, publishElement(r, saved)});
    return;
  }
  applyRemoteElement(r, saved, engine.platform->network.incoming(index));
}

void exchangeNetwork(Engine& engine, const std::vector<OutgoingElement>& outgoing, uint32_t tickCounter) {
  PlatformState& platform = *engine.platform;
  SessionState& net = platform.network;
  if (!net.active()) return;
  // What the receiver reads packets against: this copy's own net_sync words.
  std::array<uint32_t, kNetElementCount> netSync{};
  const ElementRecord* table = elementTable(engine.memory);
  int32_t last = std::min(engine.world->lastElement, kNetElementCount - 1);
  for (int32_t i = 0; i <= last; ++i) netSync[i] = table[i].net_sync;
  net.setReceiverView(netSync, last, 0);
  if (!net.stepExchange(tickCounter) || !platform.session) return;
  PacketHeader header{0, net.playerNumber(), net.nextSequence()};
  header.gameId = platform.session->gameId();
  platform.session->sendState(buildStatePacket(header, outgoing, false, {}));
}

}  // namespace quarn
