#include "platform/picture_file.h"

#include <SDL2/SDL_image.h>

#include <cstring>
#include <memory>

#include "core/file_bytes.h"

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
  if (IMG_isJPG(source)) return "JPG";
  if (IMG_isGIF(source)) return "GIF";
  return nullptr;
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
    setProblem(problem, "not a picture we read (PCX, BMP, PPM, PNG, JPEG or GIF)");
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
  switch (readFileBytes(path, kMaxPictureFileBytes, bytes)) {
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
