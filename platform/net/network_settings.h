#pragma once
// "network.ini": how a copy joins or hosts a session without asking (section "Settings").
// Integers are read as decimal, hexadecimal with 0x or octal with a leading 0; a missing key
// keeps its default.

#include <cstdint>
#include <string>

namespace quarn {

inline constexpr uint16_t kDefaultNetworkPort = 29170;
inline constexpr uint32_t kDefaultGameId = 0x5155524E;  // the same for every copy of a game

struct NetworkSettings {
  int32_t connection = 0;  // 1: the address below; other: this machine (127.0.0.1)
  int32_t mode = 0;        // 0 hosts; other joins
  int32_t timeout = 0;     // one-second attempts to reach the host; 0: no search
  std::string ipAddress;   // up to 255 characters
  int32_t portNumber = 0;  // used when its low 16 bits are not 0
  std::string sessionName;
  std::string playerName;
  // Not in the original settings: lets copies of different games on one network tell each
  // other apart (and lets tests play a copy of "another game"). Never 0: a first word of 0
  // marks a text message.
  uint32_t gameId = kDefaultGameId;

  uint16_t port() const {
    auto low = static_cast<uint16_t>(portNumber & 0xFFFF);
    return low != 0 ? low : kDefaultNetworkPort;
  }
  std::string address() const { return connection == 1 && !ipAddress.empty() ? ipAddress : "127.0.0.1"; }
};

// False, with the reason, when the file cannot be read (missing, a folder, not text); the
// settings then keep their defaults.
bool readNetworkSettings(const std::string& path, NetworkSettings& settings, std::string& problem);

}  // namespace quarn
