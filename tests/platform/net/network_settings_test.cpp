// network.ini: the keys and their number forms, and files that are missing, folders or junk.

#include "platform/net/network_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quarn {
namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name, const std::string& text) {
  // The process id in the folder name keeps test runs going at the same time from writing to each
  // other's files.
  fs::path dir = fs::temp_directory_path() / ("quarn_net_settings_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path p = dir / name;
  // Binary mode writes the \r\n pairs exactly as given; the temporary stream is flushed and closed
  // at the end of this statement.
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

TEST(NetworkSettings, ReadsTheSettingsSection) {
  // Mode=7 under [Other] must be ignored. The spaces around "Mode = 010" and " Ann " show that
  // keys and values are trimmed.
  fs::path p = scratch("network.ini",
                       "[Other]\r\nMode=7\r\n[Settings]\r\nConnection=0x1\r\nMode = 010\r\nTimeout=3\r\n"
                       "IPAddress=127.0.0.1\r\nPortNumber=0x10000\r\nPlayerName= Ann \r\nGameId=0\r\n");
  NetworkSettings s;
  std::string problem;
  ASSERT_TRUE(readNetworkSettings(p.string(), s, problem)) << problem;
  EXPECT_EQ(s.connection, 1);
  EXPECT_EQ(s.mode, 8);  // octal
  EXPECT_EQ(s.timeout, 3);
  EXPECT_EQ(s.address(), "127.0.0.1");
  EXPECT_EQ(s.port(), kDefaultNetworkPort);  // low 16 bits are 0
  EXPECT_EQ(s.playerName, "Ann");
  EXPECT_EQ(s.gameId, kDefaultGameId);  // 0 would read as a text message

  NetworkSettings port;
  ASSERT_TRUE(readNetworkSettings(scratch("p.ini", "[settings]\nPortNumber=70000\nGameId=0x77\n").string(),
                                  port, problem));
  // 70000 is 65536 + 4464, so the port keeps the low 16 bits, 4464, rather than falling back to
  // the default.
  EXPECT_EQ(port.port(), 70000 & 0xFFFF);
  EXPECT_EQ(port.gameId, 0x77u);
  EXPECT_EQ(port.timeout, 0);  // missing: no search
}

TEST(NetworkSettings, UnreadableFilesKeepTheDefaults) {
  std::string problem;
  for (const fs::path& p : {fs::path("/nonexistent/network.ini"), fs::temp_directory_path(),
                            scratch("bin.ini", std::string("[Settings]\nMode=1\n\0\1", 20))}) {
    NetworkSettings s;
    problem.clear();
    EXPECT_FALSE(readNetworkSettings(p.string(), s, problem)) << p;
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(s.mode, 0);
  }
  NetworkSettings empty;
  // An empty file still counts as read, and the address stays at its default.
  EXPECT_TRUE(readNetworkSettings(scratch("empty.ini", "").string(), empty, problem));
  EXPECT_EQ(empty.address(), "127.0.0.1");
}

}  // namespace
}  // namespace quarn
