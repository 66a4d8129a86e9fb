#include "tools/datagen/pcx_writer.h"

namespace quarn::datagen {

namespace {

constexpr size_t kHeaderBytes = 128;
constexpr int kLongestRun = 63;  // six bits of count in a run byte

void encodeRow(Bytes& out, const uint8_t* row, int rowBytes) {
  int x = 0;
  while (x < rowBytes) {
    const uint8_t value = row[x];
    int run = 1;
    while (x + run < rowBytes && run < kLongestRun && row[x + run] == value) ++run;
    // A single byte goes out as itself unless its top two bits would read as a run count.
    if (run > 1 || value >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
    out.push_back(value);
    x += run;
  }
}

}  // namespace

Bytes encodePcx(const IndexedImage& image, const Palette& palette) {
  // Rows are padded to an even byte count, as readers expect.
  const int rowBytes = (image.width + 1) & ~1;
  Bytes out(kHeaderBytes, 0);
  out[0] = 0x0A;  // manufacturer
  out[1] = 5;     // version with a 256-colour palette
  out[2] = 1;     // run-length encoding
  out[3] = 8;     // bits per pixel and plane
  storeU16(out, 8, static_cast<uint16_t>(image.width - 1));
  storeU16(out, 10, static_cast<uint16_t>(image.height - 1));
  storeU16(out, 12, 72);
  storeU16(out, 14, 72);
  out[65] = 1;  // planes
  storeU16(out, 66, static_cast<uint16_t>(rowBytes));
  storeU16(out, 68, 1);  // colour palette

  std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) row[static_cast<size_t>(x)] = image.at(x, y);
    encodeRow(out, row.data(), rowBytes);
  }

  out.push_back(0x0C);
  for (const Rgb& colour : palette) {
    out.push_back(colour.red);
    out.push_back(colour.green);
    out.push_back(colour.blue);
  }
  return out;
}

}  // namespace quarn::datagen
