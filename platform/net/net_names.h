#pragma once
// The names a session and its players go by: what the settings or the dialog give, else what
// this machine calls itself or its user, else a fixed word. Names that come over the network
// are cleaned before anything shows them.

#include <cstddef>
#include <string>

namespace quarn {

inline constexpr size_t kSessionNameChars = 200;
inline constexpr size_t kPlayerNameChars = 64;  // sent with a one-byte length

// `name` cut to `capacity` bytes, every control byte (below 32, and 127) turned into '?';
// `fallback` when nothing is left.
std::string cleanNetName(std::string name, size_t capacity, const char* fallback);

// This machine's host name, or "" when it has none.
std::string computerName();
// The user's login name ($USER, else the password database), or "" when there is none.
std::string userName();

// A hosted session's name: `configured`, else the computer's name, else "Session".
std::string sessionNameOr(const std::string& configured);

}  // namespace quarn
