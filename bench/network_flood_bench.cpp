// The world step's network work (reading every element's incoming state, the receiver view,
// the send countdown) in an idle session and in one that a peer floods with packets on
// loopback, side by side: the flood may slow the step by at most 2x, as the receiving thread
// holds the shared lock only for the moment it applies one packet.

#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/net/net_session.h"

namespace {

using namespace quarn;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kGame = 0xF100D;
constexpr int kSteps = 20000;
constexpr int kFloodPackets = 30000;

volatile int32_t sink = 0;

double stepSeconds(SessionState& state, const std::vector<uint32_t>& netSync) {
  auto start = Clock::now();
  for (int step = 1; step <= kSteps; ++step) {
    state.setReceiverView(netSync, kNetElementCount - 1, 0);
    for (int e = 0; e < kNetElementCount; ++e)
      if (netSync[static_cast<size_t>(e)]) sink = sink + state.incoming(e)[kInPosition];
    state.stepExchange(static_cast<uint32_t>(step));
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / kSteps;
}

}  // namespace

int main() {
  SessionState state;
  NetSession session(state);
  std::string problem;
  if (!session.hostSession(0, kGame, "bench", problem)) {
    std::fprintf(stderr, "cannot host: %s\n", problem.c_str());
    return 1;
  }
  std::vector<uint32_t> netSync(kNetElementCount, 0);
  for (int e = 0; e < 64; ++e) netSync[static_cast<size_t>(e)] = kSyncPosition | kSyncVelocity;
  state.setReceiverView(netSync, kNetElementCount - 1, 0);

  double idle = stepSeconds(state, netSync);

  // The flood: a peer on 127.0.0.1 sends valid packets for 64 elements as fast as ENet takes
  // them, a bounded number of them.
  std::atomic<bool> flooding{true};
  std::atomic<int> sent{0};
  std::thread flood([&] {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = session.port();
    ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetPeer* peer = raw ? enet_host_connect(raw, &address, 2, 0) : nullptr;
    ENetEvent event;
    bool connected = false;
    for (int i = 0; i < 300 && peer && !connected; ++i)
      connected = enet_host_service(raw, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT;
    std::vector<OutgoingElement> elements;
    for (int e = 0; e < 64; ++e) elements.push_back({e, netSync[static_cast<size_t>(e)], {}});
    for (int i = 1; connected && flooding && i <= kFloodPackets; ++i) {
      auto bytes = buildStatePacket({kGame, 7, static_cast<uint16_t>(i)}, elements, false, {});
      enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), 0));
      if (i % 16 == 0) enet_host_service(raw, &event, 0);
      sent = i;
    }
    if (raw) {
      if (peer) enet_peer_disconnect_now(peer, 0);
      enet_host_destroy(raw);
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  uint64_t before = state.counts().applied;
  double flooded = stepSeconds(state, netSync);
  uint64_t during = state.counts().applied - before;
  flooding = false;
  flood.join();
  session.close();

  double ratio = flooded / idle;
  std::printf(
      "network step: idle %.2f us, flooded %.2f us (%llu packets applied meanwhile, %d sent): %.2fx\n",
      idle * 1e6, flooded * 1e6, static_cast<unsigned long long>(during), sent.load(), ratio);
  if (during == 0) {
    std::fprintf(stderr, "the flood never arrived: the comparison means nothing\n");
    return 1;
  }
  return ratio <= 2.0 ? 0 : 1;
}
