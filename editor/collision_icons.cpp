/*
 * Draws the first frame of a visual file into a small palette picture for an editor icon.
 * `visualThumbnail` reads the 3DS model of each part, turns every vertex through `viewed`, and
 * collects faces up to `kThumbnailFaces`. It then scales the x/z extent of all faces into the
 * picture, shades each face by its normal, and maps the shaded colour to the palette with
 * `nearestCubeColour`. Triangles are painted farthest first with `fill`, so nearer faces overwrite
 * farther ones where they overlap.
 */
#include "editor/collision_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/ui_palette.h"
#include "project/model_3ds.h"
#include "project/visual_file.h"

namespace quarn {

namespace {

struct Triangle {
  std::array<double, 2> a, b, c;  // picture coordinates
  // The sum of the three viewed y values rather than their mean; only the order between triangles
  // matters for the sort.
  double depth = 0;               // larger is farther from the viewer
  uint8_t colour = 0;
};

// Fills the triangle over the pixels whose centres lie inside it (either winding).
void fill(IconPicture& picture, const Triangle& t) {
  // The loops only visit the triangle's bounding box, clipped to the picture. `ceil` can add one
  // row or column whose pixel centres lie outside; the edge test rejects those.
  const double x0 = std::min({t.a[0], t.b[0], t.c[0]}), x1 = std::max({t.a[0], t.b[0], t.c[0]});
  const double y0 = std::min({t.a[1], t.b[1], t.c[1]}), y1 = std::max({t.a[1], t.b[1], t.c[1]});
  const int32_t px0 = std::max(0, static_cast<int32_t>(std::floor(x0)));
  const int32_t px1 = std::min(picture.width - 1, static_cast<int32_t>(std::ceil(x1)));
  const int32_t py0 = std::max(0, static_cast<int32_t>(std::floor(y0)));
  const int32_t py1 = std::min(picture.height - 1, static_cast<int32_t>(std::ceil(y1)));
  auto edge = [](const std::array<double, 2>& p, const std::array<double, 2>& q, double x, double y) {
    return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
  };
  for (int32_t y = py0; y <= py1; ++y) {
    for (int32_t x = px0; x <= px1; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      const double e0 = edge(t.a, t.b, cx, cy), e1 = edge(t.b, t.c, cx, cy), e2 = edge(t.c, t.a, cx, cy);
      // Taking all edge values as non-negative or all as non-positive makes the winding
      // irrelevant. A centre exactly on an edge (value 0) counts as inside, so two triangles
      // sharing an edge both paint it and the later one wins.
      const bool inside = (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
      // Row-major index: row y starts at y * width.
      if (inside) picture.pixels[static_cast<size_t>(y) * picture.width + x] = t.colour;
    }
  }
}

struct Point {
  double x, y, z;  // x right, y away from the viewer, z up
};

struct Face {
  std::array<Point, 3> v;
  std::array<int32_t, 3> colour;
};

// The models' vertices turned 30 degrees about the vertical and seen 20 degrees from above, so
// that a box shows three of its sides.
Point viewed(const Vertex3ds& v) {
  // The cosine and sine of 30 degrees (yaw) and of 20 degrees (pitch).
  constexpr double kYawCos = 0.8660254, kYawSin = 0.5, kPitchCos = 0.9396926, kPitchSin = 0.3420201;
  // Yaw about the vertical z axis, mixing x and y.
  const double x = v.x * kYawCos - v.y * kYawSin, y = v.x * kYawSin + v.y * kYawCos;
  // Pitch about the new x axis, mixing y and z; x stays as the yaw left it.
  return {x, y * kPitchCos - v.z * kPitchSin, v.z * kPitchCos + y * kPitchSin};
}

}  // namespace

uint8_t nearestCubeColour(int32_t r, int32_t g, int32_t b) {
  auto level = [](int32_t c, int32_t levels) {
    // Maps 0..255 onto 0..levels-1 with rounding, clamping first. For example, with 6 levels, 128
    // gives lround(128 * 5 / 255) = lround(2.51) = 3.
    return static_cast<int32_t>(std::lround(std::clamp(c, 0, 255) * (levels - 1) / 255.0));
  };
  // Red is the slowest-varying index and blue the fastest, counted from the cube's first palette
  // entry.
  return static_cast<uint8_t>(kUiCubeFirst + level(r, kUiRedLevels) * kUiGreenLevels * kUiBlueLevels +
                              level(g, kUiGreenLevels) * kUiBlueLevels + level(b, kUiBlueLevels));
}

IconPicture visualThumbnail(std::string_view visualPath, std::string_view baseDirectory, int32_t width,
                            int32_t height) {
  IconPicture picture;
  // A size of zero or less gives the default picture, which is empty.
  if (width <= 0 || height <= 0) return picture;
  auto frames = readVisualFrames(visualPath, baseDirectory);
  if (!frames || frames->empty()) return picture;
  std::vector<Face> faces;
  for (const VisualPart& part : frames->front()) {
    // The cap is checked before reading each model, so no file is read once the budget is spent,
    // and again per face below.
    if (faces.size() >= kThumbnailFaces) break;  // no model is read for a picture already full
    auto model = readModel3ds(part.model);
    // An unreadable model is skipped; the other parts are still drawn.
    if (!model) continue;
    for (const Mesh3ds& mesh : model->meshes) {
      for (const Face3ds& f : mesh.faces) {
        if (faces.size() >= kThumbnailFaces) break;
        faces.push_back(
            {{viewed(mesh.vertices[f.v[0]]), viewed(mesh.vertices[f.v[1]]), viewed(mesh.vertices[f.v[2]])},
             part.colour});
      }
    }
  }
  if (faces.empty()) return picture;

  double minX = 1e300, maxX = -1e300, minZ = 1e300, maxZ = -1e300;
  for (const Face& f : faces) {
    for (const Point& v : f.v) {
      minX = std::min(minX, v.x);
      maxX = std::max(maxX, v.x);
      minZ = std::min(minZ, v.z);
      maxZ = std::max(maxZ, v.z);
    }
  }
  // The larger extent sets the scale, so the model keeps its proportions. The floor of 1.0 avoids
  // dividing by zero for a flat or single-point model. Example: extents 4 x 2 in a 64 x 48 picture
  // give span 4 and scale 12, drawn 48 x 24 at offsets 8 and 12.
  const double span = std::max({maxX - minX, maxZ - minZ, 1.0});
  const double scale = std::min(width, height) / span;
  const double offsetX = (width - (maxX - minX) * scale) / 2, offsetY = (height - (maxZ - minZ) * scale) / 2;
  std::vector<Triangle> triangles;
  triangles.reserve(faces.size());
  for (const Face& f : faces) {
    Triangle t;
    std::array<std::array<double, 2>*, 3> corners{&t.a, &t.b, &t.c};
    for (size_t i = 0; i < 3; ++i) {
      *corners[i] = {offsetX + (f.v[i].x - minX) * scale, offsetY + (maxZ - f.v[i].z) * scale};
      t.depth += f.v[i].y;
    }
    // Faces turned squarely to the viewer are bright, faces seen edge-on dark.
    const double ux = f.v[1].x - f.v[0].x, uy = f.v[1].y - f.v[0].y, uz = f.v[1].z - f.v[0].z;
    const double vx = f.v[2].x - f.v[0].x, vy = f.v[2].y - f.v[0].y, vz = f.v[2].z - f.v[0].z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Dot product of the unit normal with (0, 0.8, -0.6), taken as an absolute value so either
    // face orientation lights alike. A normal along y gives 0.8, so light is 0.35 + 0.65 * 0.8 =
    // 0.87.
    const double facing = length > 0 ? std::abs(ny * 0.8 - nz * 0.6) / length : 0.0;
    const double light = 0.35 + 0.65 * std::min(facing, 1.0);
    t.colour = nearestCubeColour(static_cast<int32_t>(f.colour[0] * light),
                                 static_cast<int32_t>(f.colour[1] * light),
                                 static_cast<int32_t>(f.colour[2] * light));
    triangles.push_back(t);
  }
  // Stable, so faces of equal depth keep the order they were read in.
  std::stable_sort(triangles.begin(), triangles.end(),
                   [](const Triangle& p, const Triangle& q) { return p.depth > q.depth; });
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<size_t>(width) * height, 0);
  for (const Triangle& t : triangles) fill(picture, t);
  // A picture in which no pixel was set is answered as the empty picture.
  if (std::all_of(picture.pixels.begin(), picture.pixels.end(), [](uint8_t p) { return p == 0; })) return {};
  return picture;
}

}  // namespace quarn
