#pragma once
// An element line for tests that load resources: 48 fields, the name "e", the aspect, an empty
// brain ("-"), the kind, one animation frame, zeros elsewhere; `fields` (by number) replace any.

#include <cstdint>
#include <map>
#include <string>

namespace quarn::test {

inline std::string elementLine(int32_t kind, const std::string& aspect,
                               const std::map<int, std::string>& fields = {}) {
  std::string line;
  for (int n = 1; n <= 48; ++n) {
    std::string f = n == 1    ? "e"
                    : n == 2  ? aspect
                    : n == 4  ? "-"
                    : n == 36 ? std::to_string(kind)
                    : n == 38 ? "0/1"
                              : "0";
    if (auto it = fields.find(n); it != fields.end()) f = it->second;
    line += (n > 1 ? "|" : "") + f;
  }
  return line;
}

}  // namespace quarn::test
