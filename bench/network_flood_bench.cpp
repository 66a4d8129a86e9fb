// The world step's network work (reading every element's incoming state, the receiver view,
// the send countdown) in an idle session and in one that a peer floods with packets on
// loopback, side by side: the flood may slow the step by at most 2x. The receiving thread
// reads each packet outside the shared lock and holds it only to copy the result in.
//
// The two are measured in alternating rounds and compared by their medians, so that what
// else the machine does at one moment weighs on both alike. The flood is bounded: bursts of
// packets with a pause of a millisecond between them (some 10000 packets a second, far more
// than a game's 30 a second per player), so that the flooding thread does not simply take
// the processor from the step it is measured against.

#include <enet/enet.h>

#include <algorithm>
#include <array>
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
constexpr int kSteps = 50000;  // per round: some 20 ms
constexpr int kRounds = 11;
constexpr int kBurst = 10;
constexpr int kMaxFloodPackets = 200000;

volatile int32_t sink = 0;

double stepSeconds(SessionState& state, const std::vector<uint32_t>& netSync, uint32_t& tick) {
  // As the world step does it (app/network_exchange.cpp): the view, one copy of the incoming
  // state, the remote elements read from it, the statistics and the send countdown.
  static std::array<NetStateWords, kNetElementCount> incoming;
  auto start = Clock::now();
  for (int step = 0; step < kSteps; ++step) {
    state.setReceiverView(netSync, kNetElementCount - 1, 0);
    state.copyIncoming(incoming);
    for (int e = 0; e < kNetElementCount; ++e)
      if (netSync[static_cast<size_t>(e)]) sink = sink + incoming[static_cast<size_t>(e)][kInPosition];
    state.stepExchange(++tick);
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / kSteps;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  SessionState state;
  NetSession session(state);
  std::string problem;
  if (!session.hostSession(0, kGame, "bench", "bench", problem)) {
    std::fprintf(stderr, "cannot host: %s\n", problem.c_str());
    return 1;
  }
  std::vector<uint32_t> netSync(kNetElementCount, 0);
  for (int e = 0; e < 64; ++e) netSync[static_cast<size_t>(e)] = kSyncPosition | kSyncVelocity;
  state.setReceiverView(netSync, kNetElementCount - 1, 0);

  // The flooding peer on 127.0.0.1: valid packets for 64 elements, in bursts while `flooding`.
  std::atomic<bool> flooding{false}, done{false}, connected{false};
  std::atomic<int> sent{0};
  std::thread flood([&] {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = session.port();
    ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetPeer* peer = raw ? enet_host_connect(raw, &address, 2, 0) : nullptr;
    ENetEvent event;
    for (int i = 0; i < 300 && peer && !connected; ++i)
      connected = enet_host_service(raw, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT;
    std::vector<OutgoingElement> elements;
    for (int e = 0; e < 64; ++e) elements.push_back({e, netSync[static_cast<size_t>(e)], {}});
    int i = 0;
    while (connected && !done && i < kMaxFloodPackets) {
      if (!flooding) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      for (int b = 0; b < kBurst; ++b) {
        ++i;
        auto bytes = buildStatePacket({kGame, 7, static_cast<uint16_t>(i)}, elements, false, {});
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), 0));
      }
      enet_host_service(raw, &event, 0);
      sent = i;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (raw) {
      if (peer) enet_peer_disconnect_now(peer, 0);
      enet_host_destroy(raw);
    }
  });
  for (int i = 0; i < 300 && !connected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  uint32_t tick = 0;
  std::vector<double> idle, flooded;
  uint64_t during = 0;
  stepSeconds(state, netSync, tick);  // warm up
  for (int round = 0; round < kRounds; ++round) {
    idle.push_back(stepSeconds(state, netSync, tick));
    flooding = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    uint64_t before = state.counts().applied;
    flooded.push_back(stepSeconds(state, netSync, tick));
    during += state.counts().applied - before;
    flooding = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  done = true;
  flood.join();
  session.close();

  double ratio = median(flooded) / median(idle);
  std::printf(
      "network step (median of %d rounds): idle %.2f us, flooded %.2f us (%llu packets applied during "
      "the flooded rounds, %d sent): %.2fx\n",
      kRounds, median(idle) * 1e6, median(flooded) * 1e6, static_cast<unsigned long long>(during),
      sent.load(), ratio);
  if (during == 0) {
    std::fprintf(stderr, "the flood never arrived: the comparison means nothing\n");
    return 1;
  }
  return ratio <= 2.0 ? 0 : 1;
}
