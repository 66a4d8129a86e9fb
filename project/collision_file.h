#pragma once
// The collision channel file (.col): the 256 x 256 CollisionChannelTable as raw bytes, with the
// project's view settings kept as little-endian 32-bit words in its free lower part.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine_memory.h"
#include "project/project_state.h"

namespace quarn {

inline constexpr int32_t kCollisionTableBytes = 65536;
inline constexpr int32_t kViewSettingsOffset = 65036;

uint8_t* collisionTable(const EngineMemory& memory);

// The companion of a project path: its last three characters replaced by "col".
std::string collisionFilePath(std::string_view projectPath);

// Reads the file into the table and the view settings out of it. A missing file changes
// nothing and answers false. A file of another size is reported and read as the default table:
// every channel cleared, the view settings keeping their values.
bool readCollisionFile(const EngineMemory& memory, std::string_view path, ProjectViewSettings& view,
                       const WarningSink& warn);

// The bytes to save: clears the part of the table where both row and column lie beyond the
// last element, stores the view settings into the table (the word at 65052 as 0) and returns
// the whole table.
std::string collisionFileBytes(const EngineMemory& memory, int32_t lastElement,
                               const ProjectViewSettings& view);

// Room for an element inserted before `position`: rows and columns from there on move up by
// one (the last ones drop off) and the new element's row and column are cleared.
void insertCollisionRow(const EngineMemory& memory, int32_t position);

}  // namespace quarn
