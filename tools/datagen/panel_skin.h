#pragma once
// The editor skin: frame and button tiles, colour swatches, the title lettering and the
// close boxes, drawn into one 128 x 128 picture.

#include "tools/datagen/indexed_image.h"
#include "tools/datagen/mono_face.h"

namespace quarn::datagen {

// Uses face for the title lettering (its pixel size is changed).
IndexedImage drawPanelSkin(MonoFace& face);

}  // namespace quarn::datagen
