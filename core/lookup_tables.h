#pragma once
// Loading the lookup tables (sinus.bin, sinusbig.bin, atan.bin, random.bin) into their arenas.

#include <string>

#include "core/engine_log.h"
#include "core/engine_memory.h"

namespace quarn {

// Reads each table whole into its arena from `dataDirectory` (which ends in "/"). A missing or
// short file is skipped and logged: its arena keeps what it held. Answers the number of tables
// loaded.
int loadLookupTables(EngineMemory& memory, const std::string& dataDirectory, EngineLog& log);

// Reads exactly the arena's capacity from the start of a file; false (arena untouched) when
// the file is missing or shorter.
bool loadArenaFile(EngineMemory& memory, Arena arena, const std::string& path);

}  // namespace quarn
