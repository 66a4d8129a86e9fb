/*
 * Fills the four lookup-table arenas from files in the data folder. loadLookupTables walks a fixed
 * list of file and arena pairs and hands each pair to loadArenaFile, which reads exactly the
 * arena's capacity or leaves the arena untouched. A failed table costs only a warning, so the
 * caller learns from the returned count how many tables are in place.
 */
#include "core/lookup_tables.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "core/path_lookup.h"

namespace quarn {

bool loadArenaFile(EngineMemory& memory, Arena arena, const std::string& path) {
  // The deleter closes the file on every return, the short-read one included.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(openExisting(path), std::fclose);
  if (!in) return false;
  uint32_t n = arenaCapacity(arena);
  std::vector<uint8_t> bytes(n);
  // Read into a side buffer first so a short file leaves the arena as it was.
  if (std::fread(bytes.data(), 1, n, in.get()) != n) return false;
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
