// Looking for a session by address and port on loopback (127.0.0.1 only): a hosting copy
// answers with its session's name, a port with nobody on it does not (after every attempt),
// an address or port that cannot be searched fails at once; the probe never becomes a player
// of the host's session; a name that comes over the network is cut and cleaned.

#include "platform/net/session_search.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/net/net_session.h"

namespace quarn {
namespace {

TEST(SessionSearch, FindsAHostByNameAndIsNeverListedAsAPlayer) {
  SessionState state;
  NetSession host(state);
  std::string problem;
  ASSERT_TRUE(host.hostSession(0, 0x6E657432, "host", "Friday race", problem)) << problem;
  SessionSearch search;
  search.port = host.port();
  search.attempts = 3;
  std::string name;
  EXPECT_EQ(findSession(search, problem, &name), SearchResult::Found) << problem;
  EXPECT_EQ(name, "Friday race");

  // The probe on its own never waits: it answers Pending until the host has spoken.
  SessionProbe probe;
  ASSERT_EQ(probe.start(search, problem), SearchResult::Pending);
  SearchResult r = probe.poll(0, name, problem);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (r == SearchResult::Pending && std::chrono::steady_clock::now() < until)
    r = probe.poll(5, name, problem);
  EXPECT_EQ(r, SearchResult::Found) << problem;
  EXPECT_FALSE(probe.busy());

  // The probes said goodbye at once and never asked to join: no notice, no peer left.
  until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (host.connectedPeers() != 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(host.connectedPeers(), 0);
  EXPECT_TRUE(host.takeNotices().empty());
  host.close();
}

TEST(SessionSearch, NobodyThereOrNothingToSearch) {
  // A port nobody hosts on: a closed session's port, free again.
  uint16_t freePort = 0;
  {
    SessionState state;
    NetSession gone(state);
    std::string problem;
    ASSERT_TRUE(gone.hostSession(0, 1, "gone", "", problem)) << problem;
    freePort = gone.port();
    gone.close();
  }
  struct Case {
    const char* name;
    SessionSearch search;
    SearchResult expected;
    const char* problem;
  };
  const Case cases[] = {
      {"nobody after two attempts",
       {"127.0.0.1", freePort, 2, 100},
       SearchResult::NotFound,
       "no session found"},
      {"no attempts at all", {"127.0.0.1", freePort, 0, 100}, SearchResult::NotFound, "no session found"},
      {"not an address", {"127.0.0.1.x", freePort, 2, 100}, SearchResult::Failed, "not an address"},
      {"an empty address", {"", freePort, 2, 100}, SearchResult::Failed, "not an address"},
      {"no port", {"127.0.0.1", 0, 2, 100}, SearchResult::Failed, "no port"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problem;
    EXPECT_EQ(findSession(c.search, problem), c.expected);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

// Something at the port that speaks ENet and answers the name question as it likes.
class FakeHost {
 public:
  explicit FakeHost(std::vector<uint8_t> answer, bool answers)
      : answer_(std::move(answer)), answers_(answers) {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    host_ = enet_host_create(&address, 4, 2, 0, 0);
    if (!host_) return;
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    port_ = bound.port;
    thread_ = std::thread([this] { run(); });
  }
  ~FakeHost() {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
    if (host_) enet_host_destroy(host_);
  }
  uint16_t port() const { return port_; }

 private:
  void run() {
    while (!quit_) {
      ENetEvent event;
      if (enet_host_service(host_, &event, 5) <= 0 || event.type != ENET_EVENT_TYPE_RECEIVE) continue;
      const bool question = event.packet->dataLength == 1 && event.packet->data[0] == kControlNameQuery;
      enet_packet_destroy(event.packet);
      if (!question || !answers_) continue;
      ENetPacket* packet = enet_packet_create(answer_.data(), answer_.size(), ENET_PACKET_FLAG_RELIABLE);
      if (enet_peer_send(event.peer, 1, packet) != 0) enet_packet_destroy(packet);
    }
  }
  std::vector<uint8_t> answer_;
  bool answers_;
  ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

TEST(SessionSearch, NamesFromTheNetworkAreCutAndCleaned) {
  ASSERT_EQ(enet_initialize(), 0);
  std::vector<uint8_t> hostile = {kControlNameAnswer, 'A', 0x01, '\r', '\n', 0x1B, 0x7F, 'B'};
  hostile.resize(1 + 300, 'x');
  struct Case {
    const char* what;
    std::vector<uint8_t> answer;
    bool answers;
    SearchResult expected;
    std::string name;
  } cases[] = {
      {"control bytes and 300 bytes", hostile, true, SearchResult::Found, "A?????B" + std::string(193, 'x')},
      {"an empty name", {kControlNameAnswer}, true, SearchResult::Found, "Session"},
      {"no answer: not a session", {}, false, SearchResult::NotFound, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost fake(c.answer, c.answers);
    ASSERT_NE(fake.port(), 0);
    SessionSearch search;
    search.port = fake.port();
    search.attemptMillis = 500;
    std::string problem, name;
    EXPECT_EQ(findSession(search, problem, &name), c.expected) << problem;
    EXPECT_EQ(name, c.name);
    EXPECT_LE(name.size(), 200u);
  }
}

}  // namespace
}  // namespace quarn
