#pragma once
// Which files of a finished game's folder lie there scrambled, and reading them back.
//
// The executable compiler scrambles every resource it copies into a game folder: the hash-named
// files ("1A2B3C4D.dat") and their numbered companions ("1A2B3C4D.002"), the .x models and the
// textures they name, the loading images that multilev.ini lists, and the levels. A game scrambles
// the working brain files it extracts (".bra"). Everything else there is plain: the visuals'
// text (hash-named too, but read only as text by the visual reader, which never comes here),
// the data files (fonts, tables, "resume_.bmp", "end_.bmp", the hood models, "panels.pcx"),
// multilev.ini, the settings, saves and globals, the videos and the textures' ".pcx" twins.
// With noencrypt.txt in the folder only the levels are scrambled.
//
// Only a finished game names its folder here; the studio never does, so every read there is of
// the bytes as they are.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/file_bytes.h"

namespace quarn {

// From now on, resources read from `folder` (ending in "/") are unscrambled as the folder
// stores them. Reads the folder's multilev.ini for the names of its loading images.
void setScrambledGameFolder(std::string_view folder, bool noEncrypt);
void clearScrambledGameFolder();

// True when `path` names a file that the game folder stores scrambled.
bool storedScrambled(std::string_view path);

// readFileBytes for a resource: the bytes as they were before the game folder scrambled them.
FileRead readStoredFile(std::string_view path, size_t maxBytes, std::string& bytes);

}  // namespace quarn
