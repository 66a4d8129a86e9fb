/*
 * Converts paletted and 32-bit ARGB pixel buffers into RGBA images. A size outside 1 to 16384 per
 * side, or a null buffer, gives back an empty image, which valid() rejects.
 */
#include "platform/gfx/image.h"

namespace quarn::gfx {

namespace {
bool sizeOk(int32_t width, int32_t height) {
  return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}
}  // namespace

bool Image::valid() const {
  // The size limit keeps width * height * 4 within range: at most 16384 * 16384 * 4 = 1073741824
  // bytes.
  return sizeOk(width, height) && rgba.size() == static_cast<size_t>(width) * height * 4;
}

Image Image::fromPaletted(int32_t width, int32_t height, const uint8_t* pixels,
                          const std::array<PaletteEntry, 256>& palette) {
  Image image;
  if (!sizeOk(width, height) || !pixels) return image;
  image.width = width;
  image.height = height;
  size_t count = static_cast<size_t>(width) * height;
  image.rgba.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    // A byte index is always below 256, so it stays inside the palette.
    const PaletteEntry& e = palette[pixels[i]];
    image.rgba[i * 4 + 0] = e.r;
    image.rgba[i * 4 + 1] = e.g;
    image.rgba[i * 4 + 2] = e.b;
    image.rgba[i * 4 + 3] = 255;
  }
  return image;
}

Image Image::fromArgb32(int32_t width, int32_t height, const uint32_t* pixels) {
  Image image;
  if (!sizeOk(width, height) || !pixels) return image;
  image.width = width;
  image.height = height;
  size_t count = static_cast<size_t>(width) * height;
  image.rgba.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = pixels[i];
    // For 0x80FF2010 this gives red 0xFF, green 0x20, blue 0x10 and alpha 0x80.
    image.rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
    image.rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
    image.rgba[i * 4 + 2] = static_cast<uint8_t>(p);
    image.rgba[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
  }
  return image;
}

}  // namespace quarn::gfx
