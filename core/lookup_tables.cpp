#include "core/lookup_tables.h"

#include <fstream>
#include <vector>

namespace quarn {

bool loadArenaFile(EngineMemory& memory, Arena arena, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  uint32_t n = arenaCapacity(arena);
  std::vector<char> bytes(n);
  // Read into a side buffer first so a short file leaves the arena as it was.
  if (!in.read(bytes.data(), n)) return false;
  std::copy(bytes.begin(), bytes.end(), memory.base(arena));
  return true;
}

int loadLookupTables(EngineMemory& memory, const std::string& dataDirectory, EngineLog& log) {
  struct Table {
    const char* file;
    Arena arena;
  };
  static constexpr Table kTables[] = {
      {"sinus.bin", Arena::FineSineTable},
      {"sinusbig.bin", Arena::SineTable},
      {"atan.bin", Arena::ArctanTable},
      {"random.bin", Arena::RandomPool},
  };
  int loaded = 0;
  for (const Table& t : kTables) {
    std::string path = dataDirectory + t.file;
    if (loadArenaFile(memory, t.arena, path)) {
      ++loaded;
    } else {
      log.warn("Lookup table " + path + " is missing or shorter than " +
               std::to_string(arenaCapacity(t.arena)) + " bytes; skipped");
    }
  }
  return loaded;
}

}  // namespace quarn
