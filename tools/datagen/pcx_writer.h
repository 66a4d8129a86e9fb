#pragma once
// 8-bit PCX output: version 5, run-length encoded, one plane, 256-colour palette at the end.

#include "tools/datagen/byte_buffer.h"
#include "tools/datagen/indexed_image.h"

namespace quarn::datagen {

Bytes encodePcx(const IndexedImage& image, const Palette& palette);

}  // namespace quarn::datagen
