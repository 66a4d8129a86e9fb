/*
 * Shows the files of a folder that match a category's pattern as pages of thumbnails, and returns
 * the full path of the file clicked, or "" when the browser is left. Files named .bmp, .pcx or
 * .ppm are decoded through SDL_image, scaled into their cells and mapped onto the editor's colour
 * cube; other files show only their name. Before decoding, each picture's path is written to
 * crashed.txt, and the file is removed once the page is drawn. browsableFiles leaves out the path
 * found there, so a picture that brings the program down mid-decode is skipped the next time.
 * Pages wrap both ways, Delete erases the file under the mouse after a confirmation, and Change
 * Directory switches folders through the file selector.
 */
#include "editor/picture_browser.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/bitmap_font.h"
#include "core/engine.h"
#include "core/staged_file.h"
#include "core/ui_palette.h"
#include "editor/editor_messages.h"
#include "editor/file_selector.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "editor/ui_panels.h"
#include "platform/input_waits.h"

namespace quarn {

namespace fs = std::filesystem;

namespace {

// Indexed by category; categoryPattern gives "*.*" for an index outside the table.
constexpr const char* kPatterns[] = {"*.bmp", "*.03d", "*.a3d", "*.a3d", "*.d3d", "*.pcx", "*.pcx",
                                     "*.v3d", "*.prj", "*.ele", "*.3ds", "*.brn", "*.chn", "*.bmp"};
// Cell i of a page sits at column i % 3 and row i / 3.
constexpr int32_t kCellX[3] = {40, 240, 440};
constexpr int32_t kCellY[3] = {80, 210, 340};
constexpr int32_t kCellW = 160;
constexpr int32_t kCellH = 120;
constexpr int32_t kPictureH = 100;  // the rest of the cell holds the name
constexpr uint8_t kTextColour = 255;
// Files larger than 64 MiB are not decoded.
constexpr int64_t kMaxPictureBytes = 64 << 20;

bool isPicture(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Case-insensitive; only these names get a thumbnail.
  return lower.ends_with(".bmp") || lower.ends_with(".pcx") || lower.ends_with(".ppm");
}

// The nearest colour of the editor's cube, found directly from the channel levels.
uint8_t cubeColour(uint8_t r, uint8_t g, uint8_t b) {
  // Rounds each channel to its nearest level: for a 6-level channel, 128 gives (128*5 + 127)/255 =
  // 3, and 255 gives 5.
  auto level = [](uint8_t v, int levels) { return (v * (levels - 1) + 127) / 255; };
  return static_cast<uint8_t>(kUiCubeFirst + level(r, kUiRedLevels) * 36 + level(g, kUiGreenLevels) * 6 +
                              level(b, kUiBlueLevels));
}

// Draws the picture into the cell; its size as "W x H", or "" when it cannot be read.
std::string drawThumbnail(Engine& engine, const std::string& path, int32_t x, int32_t y) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // Checking the size before IMG_Load means a file whose size cannot be read, or an oversized one,
  // is never decoded.
  if (ec || size > static_cast<uintmax_t>(kMaxPictureBytes)) return "";
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return "";
  // RGB24 makes every pixel three bytes, read as red, green and blue below. The size label is
  // taken from the loaded surface before it is freed.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  const std::string dimensions = std::to_string(loaded->w) + "x" + std::to_string(loaded->h);
  SDL_FreeSurface(loaded);
  if (!rgb) return "";
  const int32_t w = rgb->w, h = rgb->h;
  if (w > 0 && h > 0) {
    // Fitted into the cell, keeping its shape.
    const double scale = std::min(static_cast<double>(kCellW) / w, static_cast<double>(kPictureH) / h);
    const int32_t tw = std::max(1, static_cast<int32_t>(w * scale)),
                  th = std::max(1, static_cast<int32_t>(h * scale));
    uint8_t* pixels = uiPixels(engine);
    const auto* src = static_cast<const uint8_t*>(rgb->pixels);
    for (int32_t ty = 0; ty < th; ++ty) {
      // Nearest-neighbour sampling: the source row is ty / scale, clamped to the last row against
      // rounding.
      const int32_t sy = std::min(h - 1, static_cast<int32_t>(ty / scale));
      for (int32_t tx = 0; tx < tw; ++tx) {
        const int32_t sx = std::min(w - 1, static_cast<int32_t>(tx / scale));
        const uint8_t* p = src + sy * rgb->pitch + sx * 3;
        // Centred across the cell, aligned to its top.
        const int32_t px = x + (kCellW - tw) / 2 + tx, py = y + ty;
        if (px >= 0 && px < kUiWidth && py >= 0 && py < kUiHeight)
          pixels[py * kUiWidth + px] = cubeColour(p[0], p[1], p[2]);
      }
    }
  }
  SDL_FreeSurface(rgb);
  return dimensions;
}

std::string readCrashed(const std::string& crashedFile) {
  std::FILE* f = std::fopen(crashedFile.c_str(), "rb");
  if (!f) return "";
  char buffer[4096] = {};
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  std::string text(buffer, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

std::string categoryPattern(int32_t category) {
  return category >= 0 && category < static_cast<int32_t>(std::size(kPatterns)) ? kPatterns[category] : "*.*";
}

std::vector<std::string> browsableFiles(const std::string& folder, const std::string& pattern,
                                        const std::string& crashedFile) {
  std::vector<FolderEntry> entries;
  std::vector<std::string> files;
  if (!listFolder(folder, pattern, entries)) return files;
  const std::string crashed = readCrashed(crashedFile);
  for (const FolderEntry& e : entries)
    if (!e.folder && folder + e.name != crashed) files.push_back(e.name);
  return files;
}

std::string browsePictures(Engine& engine, const std::string& startFolder, int32_t category,
                           const std::string& title) {
  std::string folder = startFolder.empty() ? engine.paths.baseDirectory->str() : startFolder;
  // Ensures folder + name forms a path, both here and in the crash check.
  if (folder.back() != '/') folder += '/';
  const std::string pattern = categoryPattern(category);
  const std::string crashedFile = engine.paths.dataDirectory->str() + "crashed.txt";
  std::vector<std::string> files = browsableFiles(folder, pattern, crashedFile);
  int32_t page = 0;
  std::string chosen;
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  UiInput input(engine);
  UiEvent e;
  bool redraw = true;
  int32_t previous = -1, next = -1, changeDirectory = -1;
  for (;;) {
    // At least one page, so an empty folder shows "Page 1 of 1" and the modulo below never divides
    // by zero.
    const int32_t pages = std::max<int32_t>(
        1, (static_cast<int32_t>(files.size()) + kThumbnailsPerPage - 1) / kThumbnailsPerPage);
    // Wraps both ways: page -1 with 3 pages gives ((-1 % 3) + 3) % 3 = 2.
    page = (page % pages + pages) % pages;
    if (redraw) {
      uiClear(engine);
      clearButtons();
      drawPanel(engine, 0, 0, 639, 479, true);
      if (!title.empty()) uiDrawCentred(engine, 320, 14, title, kTextColour);
      // "Wait..." is presented while the thumbnails load, then painted over with the page line.
      uiDrawCentred(engine, 320, 52, "Wait...", kTextColour);
      uiPresent(engine);
      uiFillRect(engine, 200, 44, 440, 60, skinColour(engine, SkinColour::PanelFill));
      uiDrawCentred(engine, 320, 52, "Page " + std::to_string(page + 1) + " of " + std::to_string(pages),
                    kTextColour);
      for (int32_t i = 0; i < kThumbnailsPerPage; ++i) {
        const size_t index = static_cast<size_t>(page * kThumbnailsPerPage + i);
        if (index >= files.size()) break;
        const int32_t x = kCellX[i % 3], y = kCellY[i / 3];
        const std::string path = folder + files[index];
        uiFillRect(engine, x, y, x + kCellW - 1, y + kPictureH - 1,
                   skinColour(engine, SkinColour::ListBackground));
        std::string label = files[index];
        if (isPicture(files[index])) {
          // Named before it is drawn: a picture that brings the program down is skipped next time.
          if (!replaceFile(crashedFile, path + "\r\n")) engine.log.warn("Couldn't write " + crashedFile);
          const std::string size = drawThumbnail(engine, path, x, y);
          if (!size.empty()) label += "  " + size;
        }
        // Labels longer than 30 characters are cut.
        uiDrawCentred(engine, x + kCellW / 2, y + kPictureH + 10, label.substr(0, 30), kTextColour);
      }
      std::error_code ec;
      // Removed only after the whole page is drawn, so the file names the last picture started.
      fs::remove(crashedFile, ec);
      previous = addButton(engine, 20, 440, 120, 464, ButtonStyle::Normal);
      buttonLabel(engine, "Page -", previous);
      next = addButton(engine, 128, 440, 228, 464, ButtonStyle::Normal);
      buttonLabel(engine, "Page +", next);
      changeDirectory = addButton(engine, 440, 440, 620, 464, ButtonStyle::Normal);
      buttonLabel(engine, "Change Directory", changeDirectory);
      uiPresent(engine);
      redraw = false;
    }
    // The end of input leaves the browser with an empty choice.
    if (!input.next(e)) break;
    // The file under the mouse, if any.
    int32_t under = -1;
    // The hit area is the whole cell, including the name row under the picture.
    for (int32_t i = 0; i < kThumbnailsPerPage; ++i) {
      const int32_t x = kCellX[i % 3], y = kCellY[i / 3];
      const size_t index = static_cast<size_t>(page * kThumbnailsPerPage + i);
      if (index < files.size() && e.x >= x && e.x < x + kCellW && e.y >= y && e.y < y + kCellH)
        under = static_cast<int32_t>(index);
    }
    if (e.key) {
      if (e.scanCode == kScanEsc) break;
      if (e.scanCode == kScanPageDown || e.scanCode == kScanPageUp) {
        page += e.scanCode == kScanPageDown ? 1 : -1;
        redraw = true;
      }
      if (e.scanCode == kScanDelete && under >= 0) {
        const std::string name = files[static_cast<size_t>(under)];
        // "NO!" is answer 1 and "YES" answer 2, so only YES erases.
        if (editorMessageBox(engine, "Do you really want to PERMANENTLY ERASE " + name + "?", " NO! ",
                             " YES ") == 2) {
          std::error_code ec;
          fs::remove(folder + name, ec);
          std::string lower = name;
          for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          // Erasing a .prj file also erases the .col file of the same base name; then the listing
          // is re-read.
          if (lower.ends_with(".prj")) fs::remove(folder + name.substr(0, name.size() - 4) + ".col", ec);
          files = browsableFiles(folder, pattern, crashedFile);
        }
        redraw = true;
      }
    }
    if (!e.leftClick) continue;
    const int32_t hit = hitTest(engine, e.x, e.y);
    if (hit == kCloseBoxHit) break;
    if (hit == previous || hit == next) {
      page += hit == next ? 1 : -1;
      redraw = true;
    } else if (hit == changeDirectory) {
      std::string picked = selectFile(engine, folder, "*.*");
      if (!picked.empty()) {
        // The new folder is the picked path up to and including its last '/'.
        folder = picked.substr(0, picked.find_last_of('/') + 1);
        files = browsableFiles(folder, pattern, crashedFile);
        page = 0;
      }
      redraw = true;
    } else if (under >= 0) {
      // Clicking a cell returns the folder joined with the file's name.
      chosen = folder + files[static_cast<size_t>(under)];
      break;
    }
  }
  clearButtons();
  uiClearDisplay(engine);
  waitMouseReleased(engine);
  return chosen;
}

}  // namespace quarn
