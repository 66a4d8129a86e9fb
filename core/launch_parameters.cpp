#include "core/launch_parameters.h"

namespace quarn {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// atoi: optional white space, optional sign, digits up to the first other character. The
// accumulation wraps like 32-bit arithmetic instead of overflowing.
int32_t readInteger(std::string_view s, size_t& i) {
  while (i < s.size() && isSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  uint32_t v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10u + static_cast<uint32_t>(s[i++] - '0');
  return static_cast<int32_t>(negative ? 0u - v : v);
}

}  // namespace

LaunchParameters parseCommandLine(std::string_view s) {
  LaunchParameters p;
  size_t i = 0;
  if (s.empty() || s[0] != '/') return p;
  while (i < s.size() && s[i] == '/') {
    ++i;
    size_t j = i;
    int32_t v = readInteger(s, j);
    if (p.count < LaunchParameters::kCapacity) p.values[p.count++] = v;
    while (i < s.size() && !isSpace(s[i])) ++i;
    while (i < s.size() && isSpace(s[i])) ++i;
  }
  return p;
}

std::string joinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace quarn
