#pragma once
// What a visual or x visual part shows when its own file cannot be used: a plain cube for a
// model, a magenta and black checkerboard for a texture. Both are meant to look wrong on
// screen, so that the user sees which part failed (the log names the file).

#include <memory>

#include "platform/gfx/image.h"
#include "platform/picture_file.h"
#include "project/model_3ds.h"
#include "project/model_x.h"

namespace quarn {

// A cube 1 metre wide centred on the origin (in .3ds thousandths, the file's axes).
std::shared_ptr<const Model3ds> substituteModel();
// The same cube as an .x model (engine axes, metres).
std::shared_ptr<const XModel> substituteXModel();
// A 64 x 64 checkerboard of 8-pixel squares, magenta and black.
std::shared_ptr<const Picture> substituteTexture();

// A picture as the scene layer's image (8-bit pictures through their palette).
gfx::Image imageOfPicture(const Picture& picture);

}  // namespace quarn
