// Real quarn processes on loopback (127.0.0.1 only) in one network session: two copies, three
// copies playing one project (each moving the elements it owns on the others' worlds, sharing
// globals, the host quitting and handing over), a copy of another game, and a copy that finds
// nobody and goes on alone. Every wait is bounded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

struct Copy {
  test::ScratchDir dir;
  Copy(const std::string& networkIni) {
    test::copyStudio(dir.path());
    test::writeFile(dir / "runmode.ini", "./projects/demo.prj\r\n1\r\n0\r\n");
    test::writeFile(dir / "netmode.ini", "");
    test::writeFile(dir / "network.ini", networkIni);
  }
  std::map<std::string, std::string> env(const std::string& steps) const {
    return {{"QUARN_LOG", (dir / "quarn.log").string()}, {"QUARN_STEPS", steps}};
  }
  std::string log() const { return test::readFile(dir / "quarn.log"); }
};

bool waitForLog(const Copy& copy, const std::string& text, int millis) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
  while (std::chrono::steady_clock::now() < until) {
    if (copy.log().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A visual element line: owned by `machine`, sharing velocity and position (net_sync 3).
std::string carLine(const std::string& name, int machine) {
  return name +
         "|./visuals/default_.v3d|./sounds/null_.wav|-|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1|"
         "1.000|1|0|0|11|0|0/1|0|0|0|1.000|1.000|1.000|0|0|3|" +
         std::to_string(machine) + "\r\n";
}

// Players 1, 2 and 3 (their number is the first command-line parameter) each own one car; the
// host owns a fourth (machine 0). Every copy runs every brain, but a car's brain moves it only
// on its owner's world: elsewhere the world step undoes that and takes the owner's state.
// Shared globals: 12, 13, 14 belong to players 1, 2, 3, and 15 to the host; each counts the
// steps its owner played. The camera notes the player number (1), a mismatch seen (2), the
// host flag (3) and how often this copy was host (5).
std::string networkProject() {
  std::string brainOfCar =
      "position_x_add(element, 5120)\r\nposition_z_set(element, 51200 * element_id(element))\r\n";
  return ";Network play\r\n"
         "5\r\n"
         "Camera|./cameras/default_.03d|./sounds/null_.wav|-|0|1.5|-6|0|0|0|0.000|0.000|0.000|0|0|0|0.000|0."
         "000|0.000|0|0|0|0.000|0.000|0.000|0|0|0|0|0|1|0|1|0|1/1/2/1020|0|160/120/479/359/0/20&40/7|0/"
         "1|4096/2/50/0|14815378\r\n" +
         carLine("Car1", 1) + carLine("Car2", 2) + carLine("Car3", 3) + carLine("HostCar", 0) +
         "|0|12(1),13(2),14(3),15\r\n"
         "@0\r\n"
         "machine_number_set(par_get(0))\r\n"
         "global_set(1, machine_number())\r\n"
         "if network_mismatch() <> 0\r\n"
         "global_set(2, 1)\r\n"
         "endif\r\n"
         "global_set(3, host())\r\n"
         "global_add(11 + machine_number(), 1)\r\n"
         "if host() <> 0\r\n"
         "global_add(15, 1)\r\n"
         "global_add(5, 1)\r\n"
         "endif\r\n"
         "@1\r\n" +
         brainOfCar + "@2\r\n" + brainOfCar + "@3\r\n" + brainOfCar + "@4\r\n" + brainOfCar;
}

struct Player : Copy {
  int number;
  Player(int n, const std::string& networkIni) : Copy(networkIni), number(n) {
    test::writeFile(dir / "projects/net.prj", networkProject());
    test::writeFile(dir / "runmode.ini", "./projects/net.prj\r\n1\r\n0\r\n");
  }
  std::map<std::string, std::string> env(int steps) const {
    auto e = Copy::env(std::to_string(steps));
    e["QUARN_DUMP"] = (dir / "dump.json").string();
    return e;
  }
  std::vector<std::string> args() const { return {"/" + std::to_string(number)}; }
  nlohmann::json dump() const { return nlohmann::json::parse(test::readFile(dir / "dump.json")); }
};

std::string joinIni(const std::string& port, const std::string& name, const std::string& extra = "") {
  return "[Settings]\r\nConnection=1\r\nIPAddress=127.0.0.1\r\nMode=1\r\nTimeout=5\r\nPortNumber=" + port +
         "\r\nPlayerName=" + name + "\r\n" + extra;
}

int32_t word(const nlohmann::json& dump, int element, int w) {
  return dump["elements"][element]["words"][w].get<int32_t>();
}
int32_t global(const nlohmann::json& dump, int g) { return dump["globals"][g].get<int32_t>(); }

constexpr int kX = 3, kZ = 5;  // position words of an element record

uint16_t testPort() { return static_cast<uint16_t>(20000 + ::getpid() % 20000); }

TEST(NetworkE2e, TwoCopiesShareOneSession) {
  std::string port = std::to_string(testPort());
  Copy host("[Settings]\r\nMode=0\r\nPortNumber=" + port + "\r\nPlayerName=host\r\nSessionName=Friday\r\n");
  // No PlayerName: the guest plays under the user's name.
  Copy guest("[Settings]\r\nConnection=1\r\nIPAddress=127.0.0.1\r\nMode=1\r\nTimeout=5\r\nPortNumber=" +
             port + "\r\n");
  // The host plays long enough (150 paced steps, 5 s) for the guest to join and play too.
  test::RunningProgram hosting(host.dir / "quarn", host.dir.path(), {}, host.env("150"));
  ASSERT_TRUE(hosting.started());
  ASSERT_TRUE(waitForLog(host, "Hosting a network session", 20000)) << host.log();
  auto guestEnv = guest.env("30");
  guestEnv["USER"] = "guestuser";
  test::ProcessResult g = test::runProgram(guest.dir / "quarn", guest.dir.path(), {}, guestEnv, 60);
  test::ProcessResult h = hosting.wait(60000);
  EXPECT_FALSE(g.timedOut);
  EXPECT_FALSE(h.timedOut);
  EXPECT_EQ(g.exitCode, 0);
  EXPECT_EQ(h.exitCode, 0);
  EXPECT_NE(host.log().find("Hosting a network session on port " + port + " named \"Friday\" as \"host\""),
            std::string::npos)
      << host.log();
  EXPECT_NE(guest.log().find("Session found: \"Friday\" at 127.0.0.1:" + port), std::string::npos)
      << guest.log();
  EXPECT_NE(guest.log().find("Joined a network session on port " + port + " as \"guestuser\""),
            std::string::npos)
      << guest.log();
  EXPECT_NE(host.log().find("Network: \"guestuser\" has joined"), std::string::npos) << host.log();
  EXPECT_NE(guest.log().find("Network: \"host\" has joined"), std::string::npos) << guest.log();
  EXPECT_TRUE(fs::exists(guest.dir / "temp/wasok.dat"));
}

TEST(NetworkE2e, ThreeCopiesPlayOneProjectAndTheHostHandsOver) {
  std::string port = std::to_string(testPort() + 2);
  Player a(1, "[Settings]\r\nMode=0\r\nPortNumber=" + port + "\r\nPlayerName=alpha\r\n");
  Player b(2, joinIni(port, "bravo"));
  Player c(3, joinIni(port, "charlie"));
  // Paced steps (30 a second): the host plays 8 s, bravo 14 s and charlie 12 s, so the last
  // seconds are played after the host has gone. bravo joins before charlie, so it takes over;
  // charlie ends first, so it never becomes the last one left (and host).
  test::RunningProgram hosting(a.dir / "quarn", a.dir.path(), a.args(), a.env(240), true);
  ASSERT_TRUE(hosting.started());
  ASSERT_TRUE(waitForLog(a, "Hosting a network session", 20000)) << a.log();
  test::RunningProgram first(b.dir / "quarn", b.dir.path(), b.args(), b.env(420), true);
  ASSERT_TRUE(waitForLog(b, "Joined a network session", 20000)) << b.log();
  test::RunningProgram second(c.dir / "quarn", c.dir.path(), c.args(), c.env(360), true);
  test::ProcessResult ra = hosting.wait(60000);
  test::ProcessResult rb = first.wait(60000);
  test::ProcessResult rc = second.wait(60000);
  ASSERT_FALSE(ra.timedOut || rb.timedOut || rc.timedOut);
  EXPECT_EQ(ra.exitCode, 0);
  EXPECT_EQ(rb.exitCode, 0);
  EXPECT_EQ(rc.exitCode, 0);
  ASSERT_NE(c.log().find("Joined a network session"), std::string::npos) << c.log();
  EXPECT_NE(a.log().find("Network: \"bravo\" has joined"), std::string::npos) << a.log();
  EXPECT_NE(a.log().find("Network: \"charlie\" has joined"), std::string::npos) << a.log();
  EXPECT_NE(b.log().find("Network: You have become the host"), std::string::npos) << b.log();
  EXPECT_EQ(c.log().find("Network: You have become the host"), std::string::npos) << c.log();
  EXPECT_NE(c.log().find("Network: \"alpha\" has left"), std::string::npos) << c.log();

  nlohmann::json da = a.dump(), db = b.dump(), dc = c.dump();
  EXPECT_EQ(global(da, 1), 1);
  EXPECT_EQ(global(db, 1), 2);
  EXPECT_EQ(global(dc, 1), 3);
  // The host flag at the end: bravo took over, charlie did not.
  EXPECT_EQ(global(db, 3), -1);
  EXPECT_EQ(global(dc, 3), 0);
  EXPECT_GT(global(db, 5), 0);
  EXPECT_EQ(global(dc, 5), 0);

  // Every car moved on every world, and each lies where its owner put it: on the copies that
  // do not own it its motion came only over the network. x grows 5120 a step on its owner's
  // world; z is 51200 x the car's identity (1).
  const Player* owners[] = {&a, &b, &c};
  const nlohmann::json* dumps[] = {&da, &db, &dc};
  for (int car = 1; car <= 3; ++car) {
    const nlohmann::json& own = *dumps[car - 1];
    EXPECT_GT(word(own, car, kX), 5120 * 100) << "car " << car << " on its owner's world";
    for (int other = 0; other < 3; ++other) {
      if (other == car - 1) continue;
      const nlohmann::json& d = *dumps[other];
      // A copy that ended earlier or later saw the car at another moment; it moved all along.
      EXPECT_GT(word(d, car, kX), 5120 * 60) << "car " << car << " on player " << owners[other]->number;
      EXPECT_NEAR(word(d, car, kZ), 51200, 51200 / 4)
          << "car " << car << " on player " << owners[other]->number;
    }
  }
  // Shared globals: each copy counts its own entry; the others hold what arrived, never more.
  EXPECT_GT(global(da, 12), 200);
  EXPECT_GT(global(db, 12), 100);
  EXPECT_LE(global(db, 12), global(da, 12));
  EXPECT_GT(global(dc, 13), 100);
  EXPECT_GT(global(da, 14), 100);
  // The host's entry: alpha's count until it left, then bravo's as the new host, which charlie
  // received.
  EXPECT_GT(global(dc, 15), global(da, 15));
  // The host's car went on moving on the new host's world after alpha left.
  EXPECT_GT(word(db, 4, kX), word(da, 4, kX));
}

// A copy of another game on the same port: both mark the mismatch, neither takes the other's
// state. Hearing nobody of its own game, each sends every 90 steps, so both play long enough
// for two sends.
TEST(NetworkE2e, APacketOfAnotherGameMarksTheMismatch) {
  std::string port = std::to_string(testPort() + 3);
  Player a(1, "[Settings]\r\nMode=0\r\nPortNumber=" + port + "\r\nPlayerName=alpha\r\n");
  Player other(2, joinIni(port, "other", "GameId=0x1234\r\n"));
  test::RunningProgram hosting(a.dir / "quarn", a.dir.path(), a.args(), a.env(240), true);
  ASSERT_TRUE(hosting.started());
  ASSERT_TRUE(waitForLog(a, "Hosting a network session", 20000)) << a.log();
  test::ProcessResult ro =
      test::runProgram(other.dir / "quarn", other.dir.path(), other.args(), other.env(200), 60, true);
  test::ProcessResult ra = hosting.wait(60000);
  ASSERT_FALSE(ra.timedOut || ro.timedOut);
  ASSERT_NE(other.log().find("Joined a network session"), std::string::npos) << other.log();
  nlohmann::json da = a.dump(), dother = other.dump();
  EXPECT_EQ(global(da, 2), 1);
  EXPECT_EQ(global(dother, 2), 1);
  // Car 2 belongs to player 2, but that copy plays another game: on alpha's world it moved
  // only in the steps before sharing starts (its own brain's), and its shared global never
  // arrived.
  EXPECT_LT(word(da, 2, kX), 5120 * 5);
  EXPECT_EQ(global(da, 13), 0);
  EXPECT_GT(word(dother, 2, kX), 5120 * 50);
}

TEST(NetworkE2e, NobodyToJoinAsksAndGoesOnAlone) {
  std::string port = std::to_string(testPort() + 1);
  Copy lonely("[Settings]\r\nMode=1\r\nTimeout=1\r\nPortNumber=" + port + "\r\n");
  test::ProcessResult r = test::runProgram(lonely.dir / "quarn", lonely.dir.path(), {}, lonely.env("2"), 60);
  EXPECT_EQ(r.exitCode, 0);
  std::string log = lonely.log();
  EXPECT_NE(log.find("Connection failed!"), std::string::npos) << log;
  EXPECT_NE(log.find("Could not connect, launch anyway?"), std::string::npos) << log;
  // OK, the default answer: the run goes on without a session.
  EXPECT_EQ(test::readFile(lonely.dir / "temp/wasok.dat"), "wasok\r\n");
}

}  // namespace
}  // namespace quarn
