#pragma once
// Writing .3ds model files with the chunks our reader takes (project/model_3ds.h): one object
// chunk with a triangle mesh per mesh, each face's edges all marked visible.

#include <string>

#include "project/model_3ds.h"

namespace quarn {

// The most vertices or faces one mesh of the file can hold (its counts are 16-bit).
inline constexpr size_t kMaxMeshItems3ds = 65535;

// The file's bytes; empty when a mesh holds more than kMaxMeshItems3ds vertices or faces or a
// face points past its vertices.
std::string model3dsBytes(const Model3ds& model);

}  // namespace quarn
