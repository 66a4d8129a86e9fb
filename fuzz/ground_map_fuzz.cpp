// Arbitrary bytes as a ground map file (.m3d): read with every check, and when accepted, queried
// all over its grid and written back, which must read again to the same map.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "project/ground_map_file.h"
#include "world/collision_contact.h"
#include "world/volumes.h"
#include "fuzz/fuzz_check.h"

using quarn::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  std::optional<GroundMap> map = parseGroundMap(std::span<const uint8_t>(data, size));
  if (!map) return 0;
  // Points over the whole grid and beyond it, at heights above and below.
  int32_t e = map->extent;
  for (int32_t k = -2; k <= 130; k += 11) {
    int32_t x = static_cast<int32_t>((static_cast<int64_t>(e) * k / 128 - e / 2) * 512);
    for (int32_t y : {INT32_MIN, -512000, 0, 512000, INT32_MAX}) {
      groundHeight(*map, x, -x, y, 1000);
      groundHeight(*map, x, x, y, INT32_MAX);
      volumeTest(*map, x, y, 100, x, 0);
    }
    sphereContact(*map, {x, 0, x}, 5000);
  }
  std::string bytes = groundMapBytes(*map);
  std::optional<GroundMap> back =
      parseGroundMap(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  check(back.has_value());
  check(back->triangles == map->triangles && back->cellStart == map->cellStart &&
        back->cellTriangles == map->cellTriangles && back->extent == map->extent);
  return 0;
}
