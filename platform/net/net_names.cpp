/*
 * Builds printable network names from given text, the host name or the login name, cutting each to
 * a byte limit and replacing control bytes.
 */
#include "platform/net/net_names.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace quarn {

std::string cleanNetName(std::string name, size_t capacity, const char* fallback) {
  if (name.size() > capacity) name.resize(capacity);
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '?';
  }
  // Checked after cutting, so a capacity of 0 always gives the fallback.
  return name.empty() ? fallback : name;
}

std::string computerName() {
  char name[256] = {};
  // One byte is held back, so the zeroed array keeps a terminator even when the host name fills
  // the rest.
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::string userName() {
  if (const char* user = std::getenv("USER"); user && *user) return user;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name) return entry->pw_name;
  return "";
}

std::string sessionNameOr(const std::string& configured) {
  if (!configured.empty()) return cleanNetName(configured, kSessionNameChars, "Session");
  return cleanNetName(computerName(), kSessionNameChars, "Session");
}

}  // namespace quarn
