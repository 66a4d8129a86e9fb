// Looking for a session by address and port on loopback (127.0.0.1 only): a hosting copy
// answers, a port with nobody on it does not (after every attempt), an address or port that
// cannot be searched fails at once; the probe never becomes a player of the host's session.

#include "platform/net/session_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/net/net_session.h"

namespace quarn {
namespace {

TEST(SessionSearch, FindsAHostAndIsNeverListedAsAPlayer) {
  SessionState state;
  NetSession host(state);
  std::string problem;
  ASSERT_TRUE(host.hostSession(0, 0x6E657432, "host", problem)) << problem;
  SessionSearch search;
  search.port = host.port();
  search.attempts = 3;
  EXPECT_EQ(findSession(search, problem), SearchResult::Found) << problem;
  // The probe said goodbye at once and never asked to join: no notice, no peer left.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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
    ASSERT_TRUE(gone.hostSession(0, 1, "gone", problem)) << problem;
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

}  // namespace
}  // namespace quarn
