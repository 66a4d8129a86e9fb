#include "platform/picture_file.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <utility>

#include "core/game_folder_files.h"

namespace quarn {

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Only the formats pictures come in are decoded: the image library would also try the ones
// no picture of ours is in (vector drawings, editor layer files ...), whose decoders are more
// code facing hostile bytes (and one of them leaks on broken input).
const char* pictureType(SDL_RWops* source) {
  if (IMG_isPCX(source)) return "PCX";
  if (IMG_isBMP(source)) return "BMP";
  if (IMG_isPNM(source)) return "PNM";
  if (IMG_isPNG(source)) return "PNG";
  if (IMG_isGIF(source)) return "GIF";
  return nullptr;
}

uint32_t le16(std::string_view b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}
uint32_t le32(std::string_view b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }
uint32_t be32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

// The next decimal number of a PNM header, after blanks and "#" comments; -1 when there is none.
int64_t pnmNumber(std::string_view b, size_t& at) {
  while (at < b.size() && (std::isspace(static_cast<unsigned char>(b[at])) || b[at] == '#')) {
    if (b[at] == '#')
      while (at < b.size() && b[at] != '\n') ++at;
    else
      ++at;
  }
  int64_t v = -1;
  for (int digits = 0; at < b.size() && std::isdigit(static_cast<unsigned char>(b[at])) && digits < 12;
       ++digits)
    v = (v < 0 ? 0 : v * 10) + (b[at++] - '0');
  return v;
}

// A GIF's first image is what the decoder reads, and its own descriptor may be far larger than
// the screen the header gives: the larger of the two on each axis, found by walking the blocks
// up to that descriptor; -1 when the file ends first.
std::pair<int64_t, int64_t> gifSize(std::string_view b) {
  if (b.size() < 13) return {-1, -1};
  int64_t w = le16(b, 6), h = le16(b, 8);
  size_t at = 13;
  if (b[10] & 0x80) at += size_t{3} << ((b[10] & 7) + 1);  // the global colour table
  while (at < b.size()) {
    const char block = b[at];
    if (block == ',') {
      if (at + 9 > b.size()) break;
      return {std::max<int64_t>(w, le16(b, at + 5)), std::max<int64_t>(h, le16(b, at + 7))};
    }
    if (block != '!' || at + 2 >= b.size()) break;
    at += 2;  // the extension's introducer and label, then its sub-blocks up to an empty one
    while (at < b.size() && b[at] != 0) at += 1 + static_cast<uint8_t>(b[at]);
    ++at;
  }
  return {-1, -1};
}

// The width and height the header gives, read before anything is decoded, so that a hostile
// header cannot make the decoder allocate gigabytes; -1 where the header is too short.
std::pair<int64_t, int64_t> headerSize(std::string_view b, std::string_view type) {
  if (type == "PCX" && b.size() >= 12)
    return {int64_t{le16(b, 8)} - le16(b, 4) + 1, int64_t{le16(b, 10)} - le16(b, 6) + 1};
  if (type == "BMP" && b.size() >= 26) {
    if (le32(b, 14) == 12) return {le16(b, 18), le16(b, 20)};
    int64_t h = static_cast<int32_t>(le32(b, 22));
    return {static_cast<int32_t>(le32(b, 18)), h < 0 ? -h : h};  // a negative height is top-down
  }
  if (type == "PNG" && b.size() >= 24) return {be32(b, 16), be32(b, 20)};
  if (type == "GIF") return gifSize(b);
  if (type == "PNM") {
    size_t at = 2;
    int64_t w = pnmNumber(b, at);
    return {w, pnmNumber(b, at)};
  }
  return {-1, -1};
}

void setProblem(std::string* problem, std::string text) {
  if (problem) *problem = std::move(text);
}

}  // namespace

uint32_t Picture::argbAt(int32_t x, int32_t y) const {
  size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  if (indexed) return 0xFF000000u | palette[indices[at]];
  return argb[at];
}

std::optional<Picture> decodePicture(std::string_view bytes, std::string* problem) {
  if (bytes.empty()) {
    setProblem(problem, "the file is empty");
    return std::nullopt;
  }
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  const char* type = source ? pictureType(source) : nullptr;
  if (!type) {
    if (source) SDL_RWclose(source);
    setProblem(problem, "not a picture we read (PCX, BMP, PPM, PNG or GIF)");
    return std::nullopt;
  }
  auto [w, h] = headerSize(bytes, type);
  if (w <= 0 || h <= 0 || w > kMaxPicturePixels || w * h > kMaxPicturePixels) {
    SDL_RWclose(source);
    setProblem(problem, "the picture's header gives " + std::to_string(w) + " x " + std::to_string(h) +
                            " pixels, outside 1 .. 8192 x 8192");
    return std::nullopt;
  }
  SurfacePtr loaded(IMG_LoadTyped_RW(source, 1, type), SDL_FreeSurface);
  if (!loaded) {
    setProblem(problem, std::string("not a picture we can read (") + IMG_GetError() + ")");
    return std::nullopt;
  }
  if (loaded->w <= 0 || loaded->h <= 0 || int64_t{loaded->w} * loaded->h > kMaxPicturePixels) {
    setProblem(problem, "the picture is " + std::to_string(loaded->w) + " x " + std::to_string(loaded->h) +
                            " pixels, outside 1 .. 8192 x 8192");
    return std::nullopt;
  }
  Picture picture;
  picture.width = loaded->w;
  picture.height = loaded->h;
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  const SDL_PixelFormat* format = loaded->format;
  if (format->BitsPerPixel == 8 && format->palette) {
    picture.indexed = true;
    picture.indices.resize(count);
    SDL_LockSurface(loaded.get());
    for (int32_t y = 0; y < picture.height; ++y)
      std::memcpy(picture.indices.data() + static_cast<size_t>(y) * picture.width,
                  static_cast<const uint8_t*>(loaded->pixels) + static_cast<size_t>(y) * loaded->pitch,
                  static_cast<size_t>(picture.width));
    SDL_UnlockSurface(loaded.get());
    for (int i = 0; i < format->palette->ncolors && i < 256; ++i) {
      const SDL_Color& c = format->palette->colors[i];
      picture.palette[i] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    }
    return picture;
  }
  SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
  if (!converted) {
    setProblem(problem, std::string("the picture could not be converted (") + SDL_GetError() + ")");
    return std::nullopt;
  }
  picture.argb.resize(count);
  SDL_LockSurface(converted.get());
  for (int32_t y = 0; y < picture.height; ++y)
    std::memcpy(picture.argb.data() + static_cast<size_t>(y) * picture.width,
                static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch,
                static_cast<size_t>(picture.width) * 4);
  SDL_UnlockSurface(converted.get());
  // Formats without alpha come out with an alpha of 0 from some decoders: a picture is opaque
  // unless it says otherwise.
  if (!SDL_ISPIXELFORMAT_ALPHA(format->format))
    for (uint32_t& p : picture.argb) p |= 0xFF000000u;
  return picture;
}

std::optional<Picture> readPicture(std::string_view path, std::string* problem) {
  std::string bytes;
  switch (readStoredFile(path, kMaxPictureFileBytes, bytes)) {
    case FileRead::Ok:
      return decodePicture(bytes, problem);
    case FileRead::Missing:
      setProblem(problem, "the file is missing");
      break;
    case FileRead::TooLarge:
      setProblem(problem, "the file is larger than 64 MB");
      break;
    case FileRead::Unreadable:
      setProblem(problem, "the file cannot be read");
      break;
  }
  return std::nullopt;
}

}  // namespace quarn
