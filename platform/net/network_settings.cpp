/*
 * Reads an INI-style settings text into the given NetworkSettings, applying only key=value lines
 * inside a [settings] section whose name matches case-insensitively. Other sections, lines before
 * any header, lines starting with ';' and lines without '=' are skipped. Keys that are absent
 * leave their fields unchanged, so the caller's earlier values stay. At most the first 64 KiB is
 * read, and a file holding a zero byte is refused as not text.
 */
#include "platform/net/network_settings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace quarn {
namespace {

constexpr size_t kMaxFileBytes = 64 * 1024;
constexpr size_t kMaxAddressChars = 255;
constexpr size_t kMaxNameChars = 200;

std::string trim(const std::string& s) {
  size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  size_t last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Both strings must end at the same place, so "Mode" does not match "Modes".
bool lowerEquals(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == 0;
}

// Leading number in base 10, 16 (0x) or 8 (leading 0), as the settings files write them; text
// that is no number reads as 0.
int64_t number(const std::string& text) {
  errno = 0;
  // Base 0 lets strtoll choose the base from the prefix, so "0x1F" reads as 31 and "017" as 15; an
  // out-of-range value reads as 0 rather than at a limit.
  long long v = std::strtoll(text.c_str(), nullptr, 0);
  return errno == ERANGE ? 0 : v;
}

}  // namespace

bool readNetworkSettings(const std::string& path, NetworkSettings& settings, std::string& problem) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    problem = path + " is not a file";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    problem = "cannot open " + path;
    return false;
  }
  // The buffer is sized to the cap and then shrunk to the count read, so a longer file is cut at
  // 64 KiB without an error.
  std::string text(kMaxFileBytes, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(file.gcount()));
  if (text.find('\0') != std::string::npos) {
    problem = path + " is not text";
    return false;
  }
  std::istringstream lines(text);
  std::string line;
  bool inSettings = false;
  while (std::getline(lines, line)) {
    line = trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // A header without ']' also ends the settings section, because inSettings becomes false.
      inSettings = close != std::string::npos && lowerEquals(trim(line.substr(1, close - 1)), "settings");
      continue;
    }
    size_t eq = line.find('=');
    if (!inSettings || eq == std::string::npos) continue;
    std::string key = trim(line.substr(0, eq));
    std::string value = trim(line.substr(eq + 1));
    auto word = [&] { return static_cast<int32_t>(number(value)); };
    if (lowerEquals(key, "Connection"))
      settings.connection = word();
    else if (lowerEquals(key, "Mode"))
      settings.mode = word();
    else if (lowerEquals(key, "Timeout"))
      settings.timeout = word();
    else if (lowerEquals(key, "PortNumber"))
      settings.portNumber = word();
    else if (lowerEquals(key, "IPAddress"))
      settings.ipAddress = value.substr(0, kMaxAddressChars);
    else if (lowerEquals(key, "SessionName"))
      settings.sessionName = value.substr(0, kMaxNameChars);
    else if (lowerEquals(key, "PlayerName"))
      settings.playerName = value.substr(0, kMaxNameChars);
    else if (lowerEquals(key, "GameId")) {
      // An id of 0, which text that is no number also gives, keeps the previous id.
      auto id = static_cast<uint32_t>(number(value));
      if (id != 0) settings.gameId = id;
    }
  }
  return true;
}

}  // namespace quarn
