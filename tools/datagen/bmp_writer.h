#pragma once
// 8-bit BMP output: uncompressed, rows bottom to top, the 256-colour palette before the pixels.

#include "tools/datagen/byte_buffer.h"
#include "tools/datagen/indexed_image.h"

namespace quarn::datagen {

Bytes encodeBmp8(const IndexedImage& image, const Palette& palette);

}  // namespace quarn::datagen
