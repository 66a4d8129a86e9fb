#include "scene/text_layer.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

namespace quarn {

namespace {

// More digits after the point than this are not drawn: no 32-bit value needs them.
constexpr int32_t kMaxDecimals = 64;

}  // namespace

std::string fontFile(const std::string& family, int32_t weight) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return {};
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

// Opened fonts by name, height and weight, for the length of a run.
class FontCache {
 public:
  // The library counts its starts, so every cache starts and stops it once.
  FontCache() { ready_ = TTF_Init() == 0; }
  ~FontCache() {
    for (auto& [key, font] : fonts_)
      if (font != nullptr) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
  }
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  TTF_Font* open(const FontChoice& choice, std::string* problem) {
    if (!ready_) {
      if (problem) *problem = std::string("the font library cannot start: ") + TTF_GetError();
      return nullptr;
    }
    auto key = std::make_tuple(choice.name, choice.height, choice.weight);
    if (auto known = fonts_.find(key); known != fonts_.end()) {
      if (known->second == nullptr && problem) *problem = "no font \"" + choice.name + "\" can be opened";
      return known->second;
    }
    std::string file =
        fontFile(choice.name.empty() ? std::string(kDefaultFontName) : choice.name, choice.weight);
    TTF_Font* font = nullptr;
    if (!file.empty()) {
      // A font's height counts its ascent and descent; the size that gives the asked height
      // is found from the height one size gives.
      int32_t height = std::clamp(choice.height, 1, 1024);
      font = TTF_OpenFont(file.c_str(), height);
      if (font != nullptr) {
        int32_t got = TTF_FontHeight(font);
        if (got > 0 && got != height) {
          int32_t size = std::max(1, (height * height + got / 2) / got);
          if (TTF_Font* sized = TTF_OpenFont(file.c_str(), size)) {
            TTF_CloseFont(font);
            font = sized;
          }
        }
        // A file without a face of that weight is made bold by the library.
        if (choice.weight >= 600 && TTF_GetFontStyle(font) == TTF_STYLE_NORMAL &&
            std::string(TTF_FontFaceStyleName(font) ? TTF_FontFaceStyleName(font) : "").find("Bold") ==
                std::string::npos)
          TTF_SetFontStyle(font, TTF_STYLE_BOLD);
      }
    }
    if (font == nullptr && problem) *problem = "no font \"" + choice.name + "\" can be opened";
    fonts_[key] = font;
    return font;
  }

 private:
  bool ready_ = false;
  std::map<std::tuple<std::string, int32_t, int32_t>, TTF_Font*> fonts_;
};

namespace {

// Draws a text's pixels (no smoothing: each is the colour or nothing) with its top left at
// (x, y), cut to the canvas.
void drawText(PixelCanvas& canvas, TTF_Font* font, std::string_view text, int32_t x, int32_t y,
              uint32_t rgb) {
  if (text.empty() || x >= canvas.width || y >= canvas.height) return;
  std::string cut(text.substr(0, kMaxDrawnText));
  // Only the letters that start left of the surface's right edge are rendered: a long text in
  // a large font would otherwise make a picture many times the surface's width every frame.
  // Two more than fit whole keep a letter that is partly on the surface.
  int extent = 0, count = 0;
  if (x >= 0 && TTF_MeasureText(font, cut.c_str(), canvas.width - x, &extent, &count) == 0 && count >= 0)
    cut.resize(std::min(cut.size(), static_cast<size_t>(count) + 2));
  // Brain texts are bytes of the Latin-1 range, which this call reads as they are.
  SDL_Color colour{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
  SDL_Surface* glyphs = TTF_RenderText_Solid(font, cut.c_str(), colour);
  if (glyphs == nullptr) return;
  const uint32_t pixel = canvasPixel(rgb, canvas.bits);
  if (SDL_LockSurface(glyphs) == 0) {
    for (int32_t row = 0; row < glyphs->h; ++row) {
      int64_t cy = static_cast<int64_t>(y) + row;
      if (cy < 0 || cy >= canvas.height) continue;
      const auto* src =
          static_cast<const uint8_t*>(glyphs->pixels) + static_cast<size_t>(row) * glyphs->pitch;
      int32_t first = static_cast<int32_t>(std::clamp<int64_t>(-static_cast<int64_t>(x), 0, glyphs->w));
      int32_t last =
          static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(canvas.width) - x, 0, glyphs->w));
      for (int32_t col = first; col < last; ++col) {
        if (src[col] == 0) continue;  // the transparent background
        uint8_t* dst =
            canvas.row(static_cast<int32_t>(cy)) + (static_cast<int64_t>(x) + col) * canvas.bytesPerPixel();
        if (canvas.bits == 32)
          *reinterpret_cast<uint32_t*>(dst) = pixel;
        else
          *reinterpret_cast<uint16_t*>(dst) = static_cast<uint16_t>(pixel);
      }
    }
    SDL_UnlockSurface(glyphs);
  }
  SDL_FreeSurface(glyphs);
}

}  // namespace

std::string numberText(int32_t value, int32_t decimals) {
  if (decimals < 1) return std::to_string(value);
  decimals = std::min(decimals, kMaxDecimals);
  int64_t v = value;
  std::string digits = std::to_string(std::llabs(v));
  if (digits.size() < static_cast<size_t>(decimals) + 1) digits.insert(0, decimals + 1 - digits.size(), '0');
  digits.insert(digits.size() - decimals, 1, '.');
  return v < 0 ? "-" + digits : digits;
}

TextLayer::TextLayer() { reset(); }
TextLayer::~TextLayer() = default;
TextLayer::TextLayer(TextLayer&&) noexcept = default;
TextLayer& TextLayer::operator=(TextLayer&&) noexcept = default;

void TextLayer::reset() {
  startList();
  colour_ = 0;
  fonts_.fill(FontChoice{});
  cache_.reset();
}

void TextLayer::startList() {
  list_.clear();
  texts_.clear();
}

void TextLayer::setColour(int32_t r, int32_t g, int32_t b) {
  colour_ = (static_cast<uint32_t>(r) & 0xFF) | (static_cast<uint32_t>(g) & 0xFF) << 8 |
            (static_cast<uint32_t>(b) & 0xFF) << 16;
}

bool TextLayer::append(std::initializer_list<int32_t> entry) {
  if (list_.size() + entry.size() + 1 > kTextListWords) return false;
  list_.insert(list_.end(), entry);
  return true;
}

void TextLayer::print(std::string_view text, int32_t font, int32_t x, int32_t y) {
  if (list_.size() + 8 + 1 > kTextListWords) return;
  append({kTextColour, static_cast<int32_t>(colour_)});
  append({kTextPosition, x, y});
  append({kTextString, static_cast<int32_t>(texts_.size()), font});
  texts_.emplace_back(text.substr(0, kMaxDrawnText));
}

void TextLayer::printNumber(int32_t value, int32_t decimals, int32_t font, int32_t x, int32_t y) {
  if (list_.size() + 9 + 1 > kTextListWords) return;
  append({kTextColour, static_cast<int32_t>(colour_)});
  append({kTextPosition, x, y});
  append({kTextNumber, value, decimals, font});
}

void TextLayer::setFont(int32_t font, const FontChoice& choice) {
  if (font < 0 || font >= kFontCount) return;
  fonts_[font] = choice;
}

std::vector<int32_t> TextLayer::words() const {
  std::vector<int32_t> w = list_;
  w.push_back(kTextEnd);
  return w;
}

bool TextLayer::draw(PixelCanvas& canvas, std::string* problem) {
  if (list_.empty()) return true;
  if (!cache_) cache_ = std::make_unique<FontCache>();
  int32_t x = 0, y = 0;
  uint32_t rgb = 0;
  for (size_t i = 0; i < list_.size();) {
    switch (list_[i]) {
      case kTextPosition:
        x = list_[i + 1];
        y = list_[i + 2];
        i += 3;
        break;
      case kTextColour:
        rgb = fromWindowsColour(static_cast<uint32_t>(list_[i + 1]));
        i += 2;
        break;
      case kTextString:
      case kTextNumber: {
        bool number = list_[i] == kTextNumber;
        int32_t f = list_[i + (number ? 3 : 2)];
        std::string text = number ? numberText(list_[i + 1], list_[i + 2]) : texts_[list_[i + 1]];
        i += number ? 4 : 3;
        // A font number outside 0..15 draws with font 0.
        TTF_Font* ttf = cache_->open(fonts_[f >= 0 && f < kFontCount ? f : 0], problem);
        if (ttf == nullptr) return false;
        drawText(canvas, ttf, text, x, y, rgb);
        break;
      }
      default:
        return true;  // the list is only ever written here; an unknown word ends it
    }
  }
  return true;
}

bool TextLayer::drawLine(PixelCanvas& canvas, std::string_view text, int32_t x, int32_t y, int32_t height,
                         uint32_t rgb, std::string* problem) {
  if (!cache_) cache_ = std::make_unique<FontCache>();
  FontChoice choice;
  choice.height = height;
  TTF_Font* ttf = cache_->open(choice, problem);
  if (ttf == nullptr) return false;
  drawText(canvas, ttf, text, x, y, rgb);
  return true;
}

}  // namespace quarn
