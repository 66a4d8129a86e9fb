// The connection dialog's repeated search, driven by scripted keys with a stand-in network and
// a stand-in clock: a search every 3 seconds from the moment the address and port are chosen,
// each answer refreshing the session list; a search still going when the next is due is left to
// finish; a search that cannot be made asks whether to retry, and Cancel stops the searching;
// Join waits for a listed session and a failed Host keeps the dialog.

#include <gtest/gtest.h>

#include "editor/network_dialog.h"
#include "tests/editor/editor_fixture.h"

namespace quarn {
namespace {

using Search = NetworkDialogActions::Search;

// One search's answer: Pending until the clock reaches `busyMillis` after its start.
struct Answer {
  Search result;
  std::string name;
  uint64_t busyMillis = 0;
};

struct FakeNetwork {
  uint64_t clock = 0;
  uint64_t step = 20;  // each reading of the clock moves it on: the dialog's rounds take time
  std::vector<Answer> answers;
  std::vector<uint64_t> startedAt;
  int joins = 0;
  int hosts = 0;
  std::string joinedPort;

  NetworkDialogActions actions() {
    NetworkDialogActions a;
    a.clockMillis = [this] { return clock += step; };
    a.startSearch = [this](const NetworkDialogFields&, std::string& problem) {
      startedAt.push_back(clock);
      const Answer& answer = current();
      if (answer.result == Search::Failed) problem = "not an address: 127.0.0.1.x";
      return answer.result == Search::Failed ? Search::Failed : Search::Pending;
    };
    a.pollSearch = [this](std::string& name, std::string& problem) {
      const Answer& answer = current();
      if (clock < startedAt.back() + answer.busyMillis) return Search::Pending;
      name = answer.name;
      problem = "no session found";
      return answer.result;
    };
    a.stopSearch = [] {};
    a.host = [this](const NetworkDialogFields&) {
      ++hosts;
      return false;  // the port is taken, say
    };
    a.join = [this](const NetworkDialogFields& fields) {
      ++joins;
      joinedPort = fields.port;
      return true;
    };
    return a;
  }
  // The answer of the search started last (the last one again once the list runs out).
  const Answer& current() const { return answers[std::min(startedAt.size(), answers.size()) - 1]; }
};

class ConnectionDialog : public test::EditorFixture {
 protected:
  std::string log() const {
    std::string all;
    for (const std::string& m : engine->log.shownMessages()) all += m + "\n";
    return all;
  }
};

TEST_F(ConnectionDialog, SearchesEveryPeriodRefreshingTheListAndJoinsWhatItFound) {
  FakeNetwork net;
  net.answers = {
      {Search::NotFound, "", 4000},      // still going at the next period: that search is skipped
      {Search::Found, "Race night", 0},  // the host has come
      {Search::NotFound, "", 0},         // and gone again: the list empties
      {Search::Found, "Second race", 0},
  };
  NetworkDialogFields fields;
  fields.sessionName = "mine";
  // The port field is the second: Tab reaches it.
  script(
      "1 tap TAB\n1 type 4242\n1 tap RETURN\n"
      "1 wait Session found: \"Race night\" at 127.0.0.1:4242\n"
      "1 wait The session at 127.0.0.1:4242 is gone\n"
      "1 tap RETURN\n"
      "1 wait Session found: \"Second race\"\n"
      "1 tap RETURN\n");
  EXPECT_TRUE(networkConnectionDialog(*engine, fields, net.actions()));
  EXPECT_EQ(net.joins, 1);
  EXPECT_EQ(net.joinedPort, "4242");
  ASSERT_EQ(net.startedAt.size(), 4u);
  // The first search was still going when the second was due (3 s on): the next came 3 s later.
  EXPECT_GE(net.startedAt[1] - net.startedAt[0], 2 * kSessionSearchPeriodMillis);
  EXPECT_LT(net.startedAt[1] - net.startedAt[0], 2 * kSessionSearchPeriodMillis + 200);
  EXPECT_GE(net.startedAt[2] - net.startedAt[1], kSessionSearchPeriodMillis);
  EXPECT_LT(net.startedAt[2] - net.startedAt[1], kSessionSearchPeriodMillis + 200);
  // Enter chose the connection again: its search started at once, not at the next period.
  EXPECT_LT(net.startedAt[3] - net.startedAt[2], kSessionSearchPeriodMillis);
}

TEST_F(ConnectionDialog, ASearchThatCannotBeMadeAsksAndCancelStopsTheSearching) {
  FakeNetwork net;
  net.step = 1000;  // a search would be due again within a few rounds
  net.answers = {{Search::Failed, "", 0}};
  // OK to the first question searches again; Cancel to the second stops. The rounds that
  // follow (the mouse moves) would each bring a search if it had not stopped. Join does
  // nothing while no session is listed; a Host that fails says so and the dialog stays.
  script("1 tap RETURN\n1 answer 1\n1 answer 2\n1 move 10 10\n1 move 20 20\n1 move 30 30\n1 move 40 40\n" +
         click(368, 351) + "1 answer 1\n" + click(272, 351) + "1 tap ESC\n");
  EXPECT_FALSE(networkConnectionDialog(*engine, NetworkDialogFields{}, net.actions()));
  EXPECT_EQ(net.startedAt.size(), 2u);
  EXPECT_EQ(net.joins, 0);
  EXPECT_EQ(net.hosts, 1);
  const std::string shown = log();
  size_t first = shown.find("Could not find host! Retry?");
  ASSERT_NE(first, std::string::npos) << shown;
  EXPECT_NE(shown.find("Could not find host! Retry?", first + 1), std::string::npos) << shown;
  EXPECT_NE(shown.find("Could not host session!"), std::string::npos) << shown;
}

}  // namespace
}  // namespace quarn
