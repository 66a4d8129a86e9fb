/*
 * Carries the per-step network work for elements and shared globals. shareRunElement either queues
 * a local element's published fields on the outgoing list or gives a remote element its owner's
 * state, copying the whole incoming table from the session only once per step through
 * IncomingStep. shareGlobals moves values between the globals arena and the session's shared
 * entries. exchangeNetwork, at the step's end, gives the receiver this copy's net_sync words and
 * the size of the shared list, then sends one state packet when stepExchange allows it. Shared
 * entries lie kSharedRecordBytes apart, one per position in the shared list.
 */
#include "app/network_exchange.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/net/net_session.h"
#include "platform/platform_state.h"
#include "world/element_handle.h"
#include "world/world_state.h"

namespace quarn {

bool ownedHere(Engine& engine, int32_t owner) {
  SessionState& net = engine.platform->network;
  // Player number 0 belongs to the host, so a hosting copy owns both its own number and 0.
  return owner == net.playerNumber() || (owner == 0 && net.host());
}

bool ownsElement(Engine& engine, const ElementRecord& r) { return ownedHere(engine, r.machine); }

namespace {

int32_t* globals(Engine& engine) { return engine.memory.at<int32_t>(Arena::GlobalVariables); }

// The byte position of a shared-list entry in the session's shared area: entry 3 lies at 3 *
// kSharedRecordBytes.
int32_t entryPosition(size_t entry) { return static_cast<int32_t>(entry) * kSharedRecordBytes; }

}  // namespace

void shareGlobals(Engine& engine, const std::vector<SharedGlobal>& shared, int32_t startCountdown) {
  SessionState& net = engine.platform->network;
  // Nothing happens while the start countdown is above 1, when the project shares no globals, or
  // outside a session.
  if (shared.empty() || startCountdown > 1 || !net.active()) return;
  int32_t* values = globals(engine);
  for (size_t i = 0; i < shared.size(); ++i) {
    // Entries owned here are only sent, and exchangeNetwork does that.
    if (ownedHere(engine, shared[i].owner)) continue;
    if (startCountdown == 1) {
      net.setSharedValue(entryPosition(i), values[shared[i].index]);
    } else if (std::optional<int32_t> v = net.sharedEntry(entryPosition(i))) {
      values[shared[i].index] = *v;
    }
  }
}

void shareRunElement(Engine& engine, std::vector<OutgoingElement>& outgoing, IncomingStep& incoming,
                     int32_t index, ElementRecord& r, const SharedFields& saved) {
  if (ownsElement(engine, r)) {
    outgoing.push_back({index, r.net_sync, publishElement(r, saved)});
    return;
  }
  // Only the first remote element of a step copies the table; the rest read the copy in
  // incoming.words.
  if (!incoming.taken) {
    engine.platform->network.copyIncoming(incoming.words);
    incoming.taken = true;
  }
  // An index outside the incoming table leaves the record as it is.
  if (index >= 0 && index < kNetElementCount) applyRemoteElement(r, saved, incoming.words[index]);
}

void exchangeNetwork(Engine& engine, const std::vector<OutgoingElement>& outgoing,
                     const std::vector<SharedGlobal>& shared, uint32_t tickCounter) {
  PlatformState& platform = *engine.platform;
  SessionState& net = platform.network;
  if (!net.active()) return;
  // Joins, leaves and hand-overs would go to a chat window; there is none, so they are noted.
  if (platform.session)
    for (std::string& text : platform.session->takeNotices()) {
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      engine.log.warn("Network: " + text);
    }
  // What the receiver reads packets against: this copy's own net_sync words.
  std::array<uint32_t, kNetElementCount> netSync{};
  const ElementRecord* table = elementTable(engine.memory);
  // Clamped so that netSync is never written past its kNetElementCount entries.
  int32_t last = std::min(engine.world->lastElement, kNetElementCount - 1);
  for (int32_t i = 0; i <= last; ++i) netSync[i] = table[i].net_sync;
  // The receiver's view also marks where the shared entries end.
  net.setReceiverView(netSync, last, entryPosition(shared.size()));
  // No packet goes out on a tick where no send is due, or when there is no session object to send
  // through.
  if (!net.stepExchange(tickCounter) || !platform.session) return;
  std::vector<SharedPair> pairs;
  const int32_t* values = globals(engine);
  for (size_t i = 0; i < shared.size(); ++i)
    if (ownedHere(engine, shared[i].owner)) pairs.push_back({entryPosition(i), values[shared[i].index]});
  PacketHeader header{0, net.playerNumber(), net.nextSequence()};
  header.gameId = platform.session->gameId();
  // The flag says whether the project has a shared list at all, even when none of its entries is
  // owned here and pairs is empty.
  platform.session->sendState(buildStatePacket(header, outgoing, !shared.empty(), pairs));
}

}  // namespace quarn
