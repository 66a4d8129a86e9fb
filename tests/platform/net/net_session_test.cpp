// Sessions over ENet on loopback (127.0.0.1 only), three in one process: every player is
// linked to every other and hears each directly, a player that quits is announced, a host that
// quits hands over to the oldest remaining player, and hostile peers are counted, never applied
// nor passed on. Every wait is bounded.

#include "platform/net/net_session.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace quarn {
namespace {

constexpr uint32_t kGame = 0x6E657431;

bool waitFor(const std::function<bool()>& done, int millis = 5000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

struct Player {
  SessionState state;
  NetSession session{state};
  std::array<uint32_t, kNetElementCount> netSync{};
  std::vector<std::string> notices;
  Player() { netSync[3] = kSyncPosition; }
  void view() { state.setReceiverView(netSync, 20, 0); }
  bool host(std::string& problem) {
    bool ok = session.hostSession(0, kGame, "host", "the session", problem);
    view();
    return ok;
  }
  bool join(uint16_t port, const std::string& name, std::string& problem) {
    JoinOptions options;
    options.port = port;
    options.attempts = 3;
    bool ok = session.joinSession(options, kGame, name, problem);
    view();
    return ok;
  }
  void send(int32_t player, uint16_t sequence, int32_t x) {
    OutgoingElement e;
    e.number = 3;
    e.netSync = kSyncPosition;
    e.words[kInPosition] = x;
    session.sendState(buildStatePacket({kGame, player, sequence}, std::span(&e, 1), false, {}));
  }
  bool heard(int32_t x) { return state.incoming(3)[kInPosition] == x; }
  bool noticed(const std::string& text) {
    for (std::string& n : session.takeNotices()) notices.push_back(n);
    return std::find(notices.begin(), notices.end(), text) != notices.end();
  }
};

TEST(NetSession, ThreePlayersHearEachOtherAndTheHostHandsOver) {
  auto host = std::make_unique<Player>();
  Player first, second;
  std::string problem;
  ASSERT_TRUE(host->host(problem)) << problem;
  ASSERT_NE(host->session.port(), 0);
  EXPECT_TRUE(host->state.host());
  ASSERT_TRUE(first.join(host->session.port(), "first", problem)) << problem;
  ASSERT_TRUE(waitFor([&] { return host->noticed("\"first\" has joined\r\n"); }));
  ASSERT_TRUE(second.join(host->session.port(), "second", problem)) << problem;
  ASSERT_TRUE(waitFor([&] { return host->noticed("\"second\" has joined\r\n"); }));
  EXPECT_TRUE(waitFor([&] { return second.noticed("\"first\" has joined\r\n"); }));
  EXPECT_TRUE(waitFor([&] { return first.noticed("\"second\" has joined\r\n"); }));
  EXPECT_TRUE(second.noticed("\"host\" has joined\r\n"));
  EXPECT_FALSE(first.state.host());
  // Every player is linked to both others: the newest joined the older ones by itself.
  EXPECT_TRUE(waitFor([&] {
    return host->session.connectedPeers() == 2 && first.session.connectedPeers() == 2 &&
           second.session.connectedPeers() == 2;
  }));

  // Each packet reaches the others straight from its sender: the host passes nothing on.
  first.send(2, 1, 111);
  EXPECT_TRUE(waitFor([&] { return host->heard(111) && second.heard(111); }));
  host->send(1, 1, 222);
  EXPECT_TRUE(waitFor([&] { return first.heard(222) && second.heard(222); }));
  second.send(3, 1, 223);
  EXPECT_TRUE(waitFor([&] { return first.heard(223) && host->heard(223); }));
  EXPECT_EQ(first.state.counts().applied, 2u);  // one from the host, one from second
  second.state.setPlayerNumber(3);
  second.session.sendText("hi");
  TextMessage text;
  EXPECT_TRUE(waitFor([&] { return first.state.pollText(text); }));
  EXPECT_EQ(text.text, "hi");
  EXPECT_EQ(text.sender, 3u);  // its player number, not the connection it came through

  // The host quits: the oldest remaining player takes over, the other one follows it, and the
  // two go on hearing each other over the link they already had.
  host.reset();
  ASSERT_TRUE(waitFor([&] { return first.noticed("You have become the host\r\n"); }));
  EXPECT_TRUE(first.noticed("\"host\" has left\r\n"));
  EXPECT_TRUE(first.state.host());
  EXPECT_FALSE(second.state.host());
  EXPECT_TRUE(waitFor([&] { return second.noticed("\"host\" has left\r\n"); }));
  EXPECT_FALSE(second.noticed("You have become the host\r\n"));
  second.send(3, 2, 333);
  EXPECT_TRUE(waitFor([&] { return first.heard(333); }));
  first.send(2, 2, 444);
  EXPECT_TRUE(waitFor([&] { return second.heard(444); }));

  // The new host takes in a newcomer, who links to both.
  Player third;
  ASSERT_TRUE(third.join(first.session.port(), "third", problem)) << problem;
  EXPECT_TRUE(waitFor([&] { return second.noticed("\"third\" has joined\r\n"); }));
  EXPECT_TRUE(waitFor([&] { return third.session.connectedPeers() == 2; }));
  third.send(4, 1, 555);
  EXPECT_TRUE(waitFor([&] { return first.heard(555) && second.heard(555); }));

  // A player that quits is announced to the host.
  second.session.close();
  EXPECT_TRUE(waitFor([&] { return first.noticed("\"second\" has left\r\n"); }));
  EXPECT_TRUE(waitFor([&] { return third.noticed("\"second\" has left\r\n"); }));
}

TEST(NetSession, JoiningNobodyFailsAfterItsAttempts) {
  // A port that was just free: bind one, note it, let it go.
  Player probe;
  std::string problem;
  ASSERT_TRUE(probe.host(problem)) << problem;
  uint16_t port = probe.session.port();
  probe.session.close();

  Player lonely;
  JoinOptions options;
  options.port = port;
  options.attempts = 2;
  options.attemptMillis = 200;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(lonely.session.joinSession(options, kGame, "x", problem));
  EXPECT_FALSE(problem.empty());
  EXPECT_FALSE(lonely.session.open());
  EXPECT_FALSE(lonely.state.active());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
  options.address = "not an address";
  EXPECT_FALSE(lonely.session.joinSession(options, kGame, "x", problem));
}

// A peer that speaks ENet but sends junk, other games' packets, floods and oversized packets:
// the session counts and drops them and still hears the honest player.
TEST(NetSession, HostilePeerIsCountedNotApplied) {
  Player host, honest;
  std::string problem;
  ASSERT_TRUE(host.host(problem)) << problem;
  ASSERT_TRUE(honest.join(host.session.port(), "honest", problem)) << problem;

  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = host.session.port();
  ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
  ASSERT_NE(raw, nullptr);
  ENetPeer* peer = enet_host_connect(raw, &address, 2, 0);
  ENetEvent event;
  // Services the raw peer; what the session sends it (its roster) is read and let go.
  auto serviceRaw = [&](uint32_t millis) {
    int got = enet_host_service(raw, &event, millis);
    if (got > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    return got > 0 ? event.type : ENET_EVENT_TYPE_NONE;
  };
  bool connected = false;
  for (int i = 0; i < 200 && !connected; ++i) connected = serviceRaw(10) == ENET_EVENT_TYPE_CONNECT;
  ASSERT_TRUE(connected);

  auto sendRaw = [&](std::vector<uint8_t> bytes, uint8_t channel = 0) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
  };
  OutgoingElement e;
  e.number = 3;
  e.netSync = kSyncPosition;
  e.words[kInPosition] = 9;
  std::vector<uint8_t> good = buildStatePacket({kGame, 4, 1}, std::span(&e, 1), false, {});
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  std::vector<uint8_t> other = buildStatePacket({kGame ^ 1, 4, 2}, std::span(&e, 1), false, {});
  constexpr int kFlood = 500;
  for (int i = 0; i < kFlood; ++i) sendRaw(cut);
  sendRaw(other);
  sendRaw({'R', 0xFF, 0xFF, 0xFF, 0xFF}, 1);  // a roster from a non-host
  sendRaw(good);
  sendRaw(good);  // replayed
  // Larger than the receive buffer: ENet refuses it before it is ever handed over (had it
  // been, it would count as malformed). It is sent last, as ENet then stalls the channel.
  sendRaw(std::vector<uint8_t>(kNetMaxPacketBytes + 100, 1));
  // The raw peer sends only while it is serviced.
  EXPECT_TRUE(waitFor([&] {
    serviceRaw(1);
    return host.heard(9) && host.state.counts().replayed == 1;
  }));
  ReceiveCounts counts = host.state.counts();
  EXPECT_EQ(counts.malformed, static_cast<uint64_t>(kFlood));
  EXPECT_EQ(counts.otherGame, 1u);
  EXPECT_EQ(counts.applied, 1u);
  EXPECT_TRUE(host.state.mismatch(1));
  for (int i = 0; i < 50; ++i) serviceRaw(2);
  EXPECT_EQ(host.state.counts().malformed, static_cast<uint64_t>(kFlood));
  // Nothing the hostile peer sent the host went any further.
  ReceiveCounts passed = honest.state.counts();
  EXPECT_EQ(passed.malformed + passed.otherGame + passed.applied + passed.replayed, 0u);
  EXPECT_FALSE(honest.heard(9));
  enet_peer_disconnect_now(peer, 0);
  enet_host_destroy(raw);
}

}  // namespace
}  // namespace quarn
