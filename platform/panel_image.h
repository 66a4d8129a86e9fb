#pragma once
// The editor skin: panels.pcx, an 8-bit picture 128 pixels wide, into the panel-image arena.

#include <SDL2/SDL_pixels.h>

#include <array>
#include <string>

#include "core/engine_log.h"
#include "core/engine_memory.h"

namespace quarn {

inline constexpr int kPanelImageWidth = 128;

// Copies the picture's palette indices, 128 per row, into the arena (as many rows as fit) and
// its palette into `palette`. A missing or unreadable file, or one that is not 8-bit and 128
// wide, is skipped and logged; answers whether it was loaded.
bool loadPanelImage(EngineMemory& memory, std::array<SDL_Color, 256>& palette, const std::string& path,
                    EngineLog& log);

}  // namespace quarn
