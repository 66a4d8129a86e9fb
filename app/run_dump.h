#pragma once
// QUARN_DUMP: the state a run leaves behind, as JSON, for tests to check.
//
// {"exit_request": int, "steps": frame-loop passes, "globals": the first 2048 global words,
//  "elements": [{"index", "name", "words": the 256 record words}], "messages": every box,
//  notice and runtime error text shown so far, in order}. Every number is a signed 32-bit
// integer.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quarn {

struct Engine;

struct DumpElement {
  int32_t index = 0;
  std::string name;
};

nlohmann::json makeRunDump(const Engine& engine, const std::vector<DumpElement>& elements);

// Writes the dump to QUARN_DUMP when it is set. A file that cannot be written is reported in
// the log and nothing else happens.
void writeRunDump(Engine& engine, const std::vector<DumpElement>& elements);

}  // namespace quarn
