#pragma once
// A FreeType face rendered in one-bit monochrome: the source of the bitmap fonts and of the
// lettering in the editor skin.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarn::datagen {

// One rendered glyph: ink pixels (1 = set) with their place relative to the pen and baseline.
struct MonoGlyph {
  int left = 0;              // first ink column, right of the pen position (may be negative)
  int top = 0;               // rows of ink above the baseline
  int width = 0;             // ink columns
  int rows = 0;              // ink rows
  int advance = 0;           // pen advance in whole pixels
  std::vector<uint8_t> ink;  // rows x width, row-major

  bool at(int x, int y) const { return ink[static_cast<size_t>(y * width + x)] != 0; }
};

class MonoFace {
 public:
  // Opens the font file; returns null with a message in error when it cannot be used.
  static std::unique_ptr<MonoFace> open(const std::filesystem::path& path, std::string& error);
  ~MonoFace();
  MonoFace(const MonoFace&) = delete;
  MonoFace& operator=(const MonoFace&) = delete;

  bool setPixelSize(int pixels);
  // The glyph of a Unicode code point, or nothing when the face has none for it.
  std::optional<MonoGlyph> render(uint32_t codePoint) const;

 private:
  struct Handles;
  explicit MonoFace(std::unique_ptr<Handles> handles);
  std::unique_ptr<Handles> handles_;
};

}  // namespace quarn::datagen
