// The .3ds reader on raw bytes: whatever it is given, it refuses with a reason or answers a
// model whose every face names vertices of its own mesh and whose coordinates stay in range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "project/model_3ds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem;
  auto model = quarn::parseModel3ds(std::span<const uint8_t>(data, size), &problem);
  if (!model) {
    if (problem.empty()) std::abort();
    return 0;
  }
  for (const quarn::Mesh3ds& mesh : model->meshes) {
    for (const quarn::Face3ds& face : mesh.faces)
      for (uint16_t v : face.v)
        if (v >= mesh.vertices.size()) std::abort();
    for (const quarn::Vertex3ds& v : mesh.vertices)
      for (int32_t c : {v.x, v.y, v.z})
        if (std::fabs(static_cast<double>(c)) > quarn::kMaxModelThousandths) std::abort();
  }
  return 0;
}
