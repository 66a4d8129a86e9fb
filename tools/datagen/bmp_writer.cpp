/*
 * Encodes an indexed image as an uncompressed 8-bit BMP. The output is the 14-byte file header,
 * the 40-byte info header, the palette and then the pixel rows from bottom to top, each row padded
 * to four bytes.
 */
#include "tools/datagen/bmp_writer.h"

namespace quarn::datagen {

namespace {

void appendU32(Bytes& out, uint32_t v) { appendI32(out, static_cast<int32_t>(v)); }

}  // namespace

Bytes encodeBmp8(const IndexedImage& image, const Palette& palette) {
  // Rounds the width up to a multiple of four: a width of 5 gives 8 bytes per row.
  const uint32_t rowBytes = (static_cast<uint32_t>(image.width) + 3u) & ~3u;
  const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(image.height);
  // The pixels start after both headers and 256 four-byte palette entries, at byte 1078.
  const uint32_t offset = 14 + 40 + 256 * 4;
  Bytes out{'B', 'M'};
  appendU32(out, offset + pixelBytes);
  appendU32(out, 0);
  appendU32(out, offset);
  appendU32(out, 40);
  appendI32(out, image.width);
  appendI32(out, image.height);  // positive: rows bottom to top
  appendU16(out, 1);
  appendU16(out, 8);
  appendU32(out, 0);  // no compression
  appendU32(out, pixelBytes);
  appendI32(out, 2835);  // 72 dots per inch
  appendI32(out, 2835);
  appendU32(out, 256);
  appendU32(out, 0);
  // Each palette entry is stored as blue, green, red, then a zero byte.
  for (const Rgb& c : palette) out.insert(out.end(), {c.blue, c.green, c.red, 0});
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) out.push_back(image.at(x, y));
    out.resize(out.size() + (rowBytes - static_cast<uint32_t>(image.width)), 0);
  }
  return out;
}

}  // namespace quarn::datagen
