#pragma once
// Building a BOUNDARY element's ground map from its .3ds model: every face becomes a triangle in
// millimetres and the engine's axes, and every triangle is sorted into each cell of the 128 x 128
// grid that it overlaps. Editor runs prepare each boundary once: a map is rebuilt only when its
// model exists and the checksum the map keeps of it differs (or there is no map yet), and it is
// written crash-safely, so a failed build keeps the previous map.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "project/model_3ds.h"
#include "world/ground_map.h"

namespace quarn {

// The grid map of a model; header word 4 carries `sourceChecksum`.
GroundMap buildGroundMap(const Model3ds& model, uint32_t sourceChecksum);

struct BoundaryFiles {
  std::string model;  // the aspect with its last four characters replaced by ".3ds"
  std::string map;    // ... by ".m3d"
};
BoundaryFiles boundaryFiles(std::string_view aspectPath);

enum class BoundaryOutcome {
  Kept,     // the map is up to date, or there is no model to build it from
  Rebuilt,  // a new map was written
  Failed,   // the model could not be read or the map not written; the old map (if any) stays
};

struct BoundaryNotices {
  // Shown before a rebuild ("Initializing boundary element ...") and after it ("Loading data...").
  std::function<void(std::string_view)> message;
  std::function<void(std::string_view)> warn;
};

// The preparation of one boundary, by the full path of its aspect file.
BoundaryOutcome prepareBoundary(std::string_view aspectPath, const BoundaryNotices& notices);

}  // namespace quarn
