#pragma once
// The per-frame text list and the 16 fonts it draws with.
//
// The printing instructions append entries during the tick; the list is emptied at the start
// of the next tick and drawn last in every frame, over everything else. Entries are 32-bit
// words:
//   0 x y            the text position (pixels, the text's top left)
//   1 text font      a text, drawn at the position with font 0..15
//   2 colour         the text colour as a Windows colour value (r + 256 g + 65536 b)
//   3 value d font   value / 10^d with exactly d digits after the point (value itself for d < 1)
// and the list ends with -1. A text entry's word is the index of its text, copied here when
// it was printed, so a brain that changes or frees the string afterwards changes nothing.
//
// Text is drawn with SDL2_ttf, without smoothing and with a transparent background, in fonts
// found through fontconfig ("Arial" resolves to Liberation Sans on a Debian system). A text is
// cut at the surface's edges; nothing is written outside it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/pixel_canvas.h"

namespace quarn {

inline constexpr int32_t kFontCount = 16;
inline constexpr int32_t kDefaultFontHeight = 28;
inline constexpr int32_t kDefaultFontWeight = 400;
inline constexpr std::string_view kDefaultFontName = "Arial";
// Words the list holds; entries that would not fit are dropped (a brain printing in a loop
// cannot grow it without bound).
inline constexpr size_t kTextListWords = 65536;
// Characters of one text that are drawn; the rest could never fit on a surface.
inline constexpr size_t kMaxDrawnText = 512;

enum TextEntry : int32_t {
  kTextPosition = 0,
  kTextString = 1,
  kTextColour = 2,
  kTextNumber = 3,
  kTextEnd = -1
};

struct FontChoice {
  std::string name{kDefaultFontName};
  int32_t height =
      kDefaultFontHeight;  // pixels from the top of the tallest letter to the bottom of the lowest
  int32_t weight = kDefaultFontWeight;  // 100 (thin) .. 900 (black); 700 is bold
};

class FontCache;

class TextLayer {
 public:
  TextLayer();
  ~TextLayer();
  TextLayer(TextLayer&&) noexcept;
  TextLayer& operator=(TextLayer&&) noexcept;

  // The start of a run: empty list, black text, every font "Arial" 28 of weight 400.
  void reset();
  // The start of a tick.
  void startList();

  // color_set: the colour later entries carry (each component's low byte).
  void setColour(int32_t r, int32_t g, int32_t b);
  uint32_t colour() const { return colour_; }
  // print: a colour entry, a position entry and a text entry.
  void print(std::string_view text, int32_t font, int32_t x, int32_t y);
  // print_num: a colour entry, a position entry and a number entry.
  void printNumber(int32_t value, int32_t decimals, int32_t font, int32_t x, int32_t y);
  // font_set: font 0..15 becomes another; other numbers change nothing.
  void setFont(int32_t font, const FontChoice& choice);
  const FontChoice& font(int32_t font) const { return fonts_[font & (kFontCount - 1)]; }

  bool empty() const { return list_.empty(); }
  // The list's words, end marker included.
  std::vector<int32_t> words() const;

  // Walks the list and draws each text on the canvas. Answers false (and draws nothing more)
  // when the fonts cannot be opened, with the reason in `problem`.
  bool draw(PixelCanvas& canvas, std::string* problem = nullptr);
  // One line of text at (x, y) in a font of that height, for the engine's own lines (the
  // debug line).
  bool drawLine(PixelCanvas& canvas, std::string_view text, int32_t x, int32_t y, int32_t height,
                uint32_t rgb, std::string* problem = nullptr);

 private:
  bool append(std::initializer_list<int32_t> entry);

  std::vector<int32_t> list_;  // without the end marker
  std::vector<std::string> texts_;
  uint32_t colour_ = 0;  // Windows colour value
  std::array<FontChoice, kFontCount> fonts_;
  std::unique_ptr<FontCache> cache_;
};

// The font file fontconfig offers for a family and weight (100 .. 900), or "" when it has
// none at all: "Arial" gives Liberation Sans on a Debian system.
std::string fontFile(const std::string& family, int32_t weight);

// The text of a number entry: "-0.5" for -5 with 1 decimal, "12" for 12 with 0.
std::string numberText(int32_t value, int32_t decimals);
// A Windows colour value (r + 256 g + 65536 b) as 0x00RRGGBB.
constexpr uint32_t fromWindowsColour(uint32_t c) {
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

}  // namespace quarn
