#pragma once
// Copying a level's files into a game folder: scrambled (core/scramble.h) or plain, visuals
// with the files their part lines name, and the textures an .x model names.
//
// Every source may be missing, a folder or hostile: a copy that cannot be made answers false
// and writes nothing. Targets are staged and renamed into place. Names read from a file never
// choose a folder: what is written always lands in the destination folder.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// Whole-file copy through the scramble (plain with noEncrypt, except for ".prj" files). Source
// and destination may be the same file. True when the destination was written.
bool scrambleCopy(std::string_view source, std::string_view destination, bool noEncrypt);
bool plainCopy(std::string_view source, std::string_view destination);

// "\" becomes "/" and a leading "./" the program folder.
std::string absolutePath(std::string_view path, std::string_view baseDirectory);

// A file that is missing stands for the default of its folder with the same extension:
// folder + "default_." + its last three characters.
std::string defaultOfFolder(std::string_view path);

struct GameFileSink {
  // Told of every file written into the game folder and of every copy that failed.
  std::function<void(const std::string& written)> wrote;
  std::function<void(const std::string& target)> failed;
};

// Copies a visual: the files named by fields 2, 3 and 30 of every part line (up to the first
// empty line) are scrambled into the destination's folder under their hash names (a missing one
// by its folder's default), and the destination is written with those fields as "./" + hash
// name. Lines after the first empty line are kept as they are. False when the source cannot be
// read or the destination not written.
bool copyVisual(std::string_view source, std::string_view destination, std::string_view baseDirectory,
                bool noEncrypt, const GameFileSink& sink);

// The texture names an .x file's bytes hold: for every ".bmp" or ".ppm" (any letter case), the
// name that ends there and begins after the nearest double quote or NUL before it. Only the
// file-name part is kept (no folder), and each name once.
std::vector<std::string> textureNames(std::string_view bytes);

// Scrambles each texture from the .x file's folder into `folder`, and copies the texture's
// ".pcx" twin plain when there is one.
void copyTextures(std::string_view xFile, std::string_view folder, bool noEncrypt, const GameFileSink& sink);

}  // namespace quarn
