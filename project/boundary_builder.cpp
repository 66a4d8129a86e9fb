/*
 * Builds a BOUNDARY element's ground map from a parsed .3ds model, and decides when that map must
 * be rebuilt. buildGroundMap flattens every face into nine engine-axis integers per triangle and
 * sizes a square extent from the farthest x or z coordinate. It then sorts each triangle with a
 * non-zero footprint into every grid cell that its x-z footprint touches. The per-cell lists are
 * stored back to back, with a start index for each cell. The helpers in the anonymous namespace
 * answer the footprint-against-cell test. prepareBoundary compares the model's checksum with the
 * one in the map's header, and only on a mismatch or a missing map does it read, build and write.
 */
#include "project/boundary_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/staged_file.h"
#include "project/file_text.h"
#include "project/ground_map_file.h"
#include "world/element_kinds.h"

namespace quarn {

namespace {

// A point in the horizontal x-z plane; height plays no part in sorting triangles into cells.
struct P {
  double x, z;
};

// Twice the signed area of a, b, p: its sign tells which side of the line through a and b the
// point p lies on, and it is zero when p is on that line.
double cross(P a, P b, P p) { return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x); }

// Point-in-triangle by the signs of the three edge crosses; `area` gives the triangle's winding,
// so the test works for either winding and counts points on an edge or corner as inside.
bool holds(const std::array<P, 3>& t, double area, P p) {
  double c0 = cross(t[0], t[1], p), c1 = cross(t[1], t[2], p), c2 = cross(t[2], t[0], p);
  return area > 0 ? (c0 >= 0 && c1 >= 0 && c2 >= 0) : (c0 <= 0 && c1 <= 0 && c2 <= 0);
}

// Solves p1 + t r = q1 + u s for the two closed segments; parallel segments (d == 0), even
// overlapping ones, answer false.
bool segmentsMeet(P p1, P p2, P q1, P q2) {
  double rx = p2.x - p1.x, rz = p2.z - p1.z, sx = q2.x - q1.x, sz = q2.z - q1.z;
  double d = rx * sz - rz * sx;
  if (d == 0.0) return false;
  double qx = q1.x - p1.x, qz = q1.z - p1.z;
  double t = (qx * sz - qz * sx) / d, u = (qx * rz - qz * rx) / d;
  return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

// Whether a triangle (with non-zero projected area) belongs to the cell [x0, x1] x [z0, z1].
bool belongs(const std::array<P, 3>& t, double area, double x0, double x1, double z0, double z1) {
  // First test: a triangle corner lying inside the closed cell.
  for (const P& v : t) {
    if (v.x >= x0 && v.x <= x1 && v.z >= z0 && v.z <= z1) return true;
  }
  // Second test: a triangle edge crossing one of the cell's four edges, walked corner to corner.
  const std::array<P, 4> corners = {P{x0, z0}, P{x1, z0}, P{x1, z1}, P{x0, z1}};
  for (size_t e = 0; e < 3; ++e) {
    for (size_t k = 0; k < 4; ++k) {
      if (segmentsMeet(t[e], t[(e + 1) % 3], corners[k], corners[(k + 1) % 4])) return true;
    }
  }
  // The cell may lie wholly inside the triangle; the samples one third of a cell outside each
  // corner also catch a triangle that only grazes the cell.
  double w = (x1 - x0) / 3, d = (z1 - z0) / 3;
  const std::array<P, 5> samples = {P{(x0 + x1) / 2, (z0 + z1) / 2}, P{x0 - w, z0 - d}, P{x1 + w, z0 - d},
                                    P{x1 + w, z1 + d}, P{x0 - w, z1 + d}};
  for (const P& s : samples) {
    if (holds(t, area, s)) return true;
  }
  return false;
}

}  // namespace

GroundMap buildGroundMap(const Model3ds& model, uint32_t sourceChecksum) {
  GroundMap map;
  map.header[0] = kTagBoundary;
  map.header[4] = sourceChecksum;
  // The largest |x| or |z| over all vertices, including vertices that no face uses; it is kept in
  // int64 so that the abs of INT32_MIN cannot overflow.
  int64_t reach = 0;
  for (const Mesh3ds& mesh : model.meshes) {
    for (const Vertex3ds& v : mesh.vertices) {
      std::array<int32_t, 3> e = engineAxes(v);
      reach = std::max({reach, std::abs(static_cast<int64_t>(e[0])), std::abs(static_cast<int64_t>(e[2]))});
    }
    // Each face appends its three corners as x, y, z, so triangle t occupies words 9t to 9t + 8;
    // this is the layout map.triangle(t) is read with below.
    for (const Face3ds& f : mesh.faces) {
      for (uint16_t i : f.v) {
        std::array<int32_t, 3> e = engineAxes(mesh.vertices[i]);
        map.triangles.insert(map.triangles.end(), e.begin(), e.end());
      }
    }
  }
  // Twice the reach, so the map spans -reach..+reach on both axes; for example, a farthest
  // coordinate of 5000 gives extent 10000 and cells 78.125 wide.
  map.extent = static_cast<int32_t>(std::min<int64_t>(2 * reach, INT32_MAX));
  // Header word 2 is the triangle data size in bytes, four per stored integer.
  map.header[2] = static_cast<uint32_t>(map.triangles.size() * 4);
  map.header[3] = static_cast<uint32_t>(map.extent);

  std::vector<std::vector<int32_t>> cells(kGroundCells);
  // A model whose every vertex has x = z = 0 gives extent 0, and then every cell list stays empty.
  if (map.extent > 0) {
    double e = map.extent;
    double side = e / kGroundGridSide;
    // Cells are placed as the ground query finds them: column q holds x with
    // q E / 128 <= x + E/2 < (q + 1) E / 128, E/2 in whole millimetres (for an odd E, half a
    // millimetre off the exact centre).
    double half = static_cast<double>(map.extent / 2);
    for (int32_t t = 0; t < map.triangleCount(); ++t) {
      const int32_t* v = map.triangle(t);
      std::array<P, 3> tri = {P{static_cast<double>(v[0]), static_cast<double>(v[2])},
                              P{static_cast<double>(v[3]), static_cast<double>(v[5])},
                              P{static_cast<double>(v[6]), static_cast<double>(v[8])}};
      double area = cross(tri[0], tri[1], tri[2]);
      // A triangle with no footprint in the x-z plane, such as a vertical wall or a degenerate
      // face, goes into no cell.
      if (area == 0.0) continue;
      double minX = std::min({tri[0].x, tri[1].x, tri[2].x}), maxX = std::max({tri[0].x, tri[1].x, tri[2].x});
      double minZ = std::min({tri[0].z, tri[1].z, tri[2].z}), maxZ = std::max({tri[0].z, tri[1].z, tri[2].z});
      // Only the cells the triangle's bounds reach: a triangle wholly to one side of a cell
      // never belongs to it.
      auto first = [&](double at) { return std::max(0.0, std::floor((at + half) / side) - 1); };
      auto last = [&](double at) { return std::min(127.0, std::floor((at + half) / side) + 1); };
      // A triangle lying wholly outside the map square is skipped before any cell is indexed.
      if (maxX + half < 0 || maxZ + half < 0 || minX + half > e || minZ + half > e) continue;
      auto k0 = static_cast<int32_t>(first(minX)), k1 = static_cast<int32_t>(last(maxX));
      auto r0 = static_cast<int32_t>(first(minZ)), r1 = static_cast<int32_t>(last(maxZ));
      for (int32_t r = r0; r <= r1; ++r) {
        // Cell bounds come from the index exactly as the query places them; with extent 10000, row
        // 64 spans z from 0 to 78.125. The bound checks here trim the one-cell widening from first
        // and last.
        double z0 = r * e / kGroundGridSide - half, z1 = (r + 1) * e / kGroundGridSide - half;
        if (maxZ < z0 || minZ > z1) continue;
        for (int32_t k = k0; k <= k1; ++k) {
          double x0 = k * e / kGroundGridSide - half, x1 = (k + 1) * e / kGroundGridSide - half;
          if (maxX < x0 || minX > x1) continue;
          if (belongs(tri, area, x0, x1, z0, z1))
            cells[static_cast<size_t>(r * kGroundGridSide + k)].push_back(t);
        }
      }
    }
  }
  // cellStart[c]..cellStart[c + 1] delimit cell c's entries in cellTriangles, and an empty cell
  // has two equal starts; the extra final entry closes the last cell.
  for (int32_t c = 0; c < kGroundCells; ++c) {
    map.cellStart[static_cast<size_t>(c)] = static_cast<uint32_t>(map.cellTriangles.size());
    const std::vector<int32_t>& list = cells[static_cast<size_t>(c)];
    map.cellTriangles.insert(map.cellTriangles.end(), list.begin(), list.end());
  }
  map.cellStart[kGroundCells] = static_cast<uint32_t>(map.cellTriangles.size());
  listUprightTriangles(map);
  return map;
}

// Drops the last four characters whatever they are; a path of fewer than four characters gives
// just ".3ds" and ".m3d".
BoundaryFiles boundaryFiles(std::string_view aspectPath) {
  std::string stem(aspectPath.substr(0, aspectPath.size() >= 4 ? aspectPath.size() - 4 : 0));
  return {stem + ".3ds", stem + ".m3d"};
}

BoundaryOutcome prepareBoundary(std::string_view aspectPath, const BoundaryNotices& notices) {
  BoundaryFiles files = boundaryFiles(aspectPath);
  // Without a model there is nothing to build from, so the existing map, if any, is left alone.
  if (!fileIsPresent(files.model)) return BoundaryOutcome::Kept;
  uint32_t source = fileChecksum(files.model);
  if (fileIsPresent(files.map) && storedSourceChecksum(files.map) == source) return BoundaryOutcome::Kept;
  // Either notice callback may be empty, and an empty one is skipped.
  auto say = [](const std::function<void(std::string_view)>& to, const std::string& text) {
    if (to) to(text);
  };
  say(notices.message, "Initializing boundary element " + files.model +
                           "|This is a once-and-for-all operation, please wait...");
  std::string problem;
  std::optional<Model3ds> model = readModel3ds(files.model, &problem);
  BoundaryOutcome outcome = BoundaryOutcome::Rebuilt;
  // Whether the read fails or the write fails, the closing message below is still given, so once a
  // rebuild starts its two messages always come as a pair.
  if (!model) {
    say(notices.warn,
        "boundary model " + files.model + " cannot be read: " + problem + "; its ground map is kept");
    outcome = BoundaryOutcome::Failed;
  } else if (!replaceFile(files.map, groundMapBytes(buildGroundMap(*model, source)))) {
    say(notices.warn, "cannot write ground map " + files.map + "; the previous one is kept");
    outcome = BoundaryOutcome::Failed;
  }
  say(notices.message, "Loading data, please wait...");
  return outcome;
}

}  // namespace quarn
