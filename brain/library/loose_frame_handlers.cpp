/*
 * Carries out the brain instructions on loose frames: making one from an .x file or from copies of
 * another frame's meshes, killing one, reporting the last pick, carrying an element on a frame,
 * and finding the nearest element or frame to a point. Both ways of making a frame end in
 * addFrame. It places the new frame where a given element or loose frame stands, and it logs the
 * cap warning once per scene through the scene's fullNoted mark. Handles are resolved through
 * looseOf, which also answers null when there is no scene. Positions are integer position units,
 * while pick points arrive in metres and are converted by unitsOf.
 */
#include "brain/library/loose_frame_handlers.h"

#include <cmath>
#include <limits>
#include <string>

#include "brain/library/element_access.h"
#include "brain/library/library_state.h"
#include "scene/loose_frames.h"
#include "scene/scene_parts.h"
#include "scene/scene_state.h"
#include "world/units.h"

namespace quarn::handlers {

namespace {

// Where a new loose frame stands: at e (an element or a loose frame), else the origin.
struct Place {
  Vec3i position{0, 0, 0};
  Vec3i rotation{0, 0, 0};
};

// A live loose frame is looked up first, then an element record; when e names neither, the default
// Place (origin, unturned) is returned.
Place placeOf(Engine* engine, int32_t e) {
  if (const LooseFrame* loose = looseOf(engine, e)) return {loose->position, loose->rotation};
  if (const ElementRecord* r = record(engine, e)) return {r->position, r->rotation};
  return {};
}

int32_t addFrame(Engine* engine, std::vector<std::shared_ptr<gfx::Mesh>> meshes, int32_t e,
                 const char* what) {
  Place place = placeOf(engine, e);
  bool full = false;
  int32_t handle = makeLooseFrame(*engine->scene, std::move(meshes), place.position, place.rotation, &full);
  // The warning is given only once, because fullNoted stays set on the scene's loose-frame list,
  // so later failed makes while full log nothing.
  if (full && !engine->scene->looseFrames.fullNoted) {
    engine->scene->looseFrames.fullNoted = true;
    engine->log.warn(std::string(what) + ": " + std::to_string(kMaxLooseFrames) +
                     " loose frames exist; no more are made until x_kill removes one");
  }
  return handle;
}

// Converts metres to position units, rounded and clamped to the int32 range; the negated
// comparisons also send NaN to the minimum.
int32_t unitsOf(float metres) {
  double v = std::round(static_cast<double>(metres) * kUnitsPerMetre);
  if (!(v > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (!(v < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// Computed in double, so differences of far-apart int32 coordinates cannot overflow; the squared
// value is enough because callers only compare.
double distanceSquared(const Vec3i& a, const Vec3i& b) {
  double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y,
         dz = static_cast<double>(a.z) - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

LooseFrame* looseOf(Engine* engine, int32_t handle) {
  // All checks come before the scene lookup, so an element handle or a missing scene gives null
  // without touching the loose-frame list.
  if (engine == nullptr || !engine->scene || !isLooseFrame(handle)) return nullptr;
  return looseFrame(*engine->scene, handle);
}

Vec3i* looseVector(Engine* engine, int32_t handle, Vec3i ElementRecord::*field) {
  LooseFrame* loose = looseOf(engine, handle);
  if (loose == nullptr) return nullptr;
  // A loose frame has only a position and a rotation; the member pointer is compared rather than
  // applied, because LooseFrame is not an ElementRecord.
  if (field == &ElementRecord::position) return &loose->position;
  if (field == &ElementRecord::rotation) return &loose->rotation;
  return nullptr;
}

int32_t xLoad(Engine* engine, int32_t s, int32_t e, int32_t, int32_t, int32_t) {
  // Loading makes meshes for the scene, so without a built scene this answers 0 and logs nothing.
  if (!engine->scene || !engine->scene->built) return 0;
  std::optional<std::string_view> path = stringArgument(engine->memory, brainLibrary(*engine).buffers, s);
  if (!path || path->empty()) {
    engine->log.warn("x_load: no file name given");
    return 0;
  }
  std::string problem;
  // loadXMeshes can return meshes and a problem together. An empty list means failure; a problem
  // alongside meshes is only logged, and the frame is still made.
  std::vector<std::shared_ptr<gfx::Mesh>> meshes = loadXMeshes(*engine->scene, std::string(*path), problem);
  if (meshes.empty()) {
    engine->log.warn("x_load: \"" + std::string(*path) + "\" cannot be loaded: " +
                     (problem.empty() ? std::string("no mesh could be made") : problem));
    return 0;
  }
  if (!problem.empty()) engine->log.warn("x_load: \"" + std::string(*path) + "\": " + problem);
  return addFrame(engine, std::move(meshes), e, "x_load");
}

int32_t xClone(Engine* engine, int32_t source, int32_t e, int32_t, int32_t, int32_t) {
  if (!engine->scene) return 0;
  PartList parts = partsOf(*engine->scene, engine->memory, source);
  if (parts.empty()) return 0;
  std::vector<std::shared_ptr<gfx::Mesh>> meshes;
  // Each mesh is copied, so later edits to the new frame leave the source alone. A mesh that
  // copyMesh cannot copy is skipped, and when none are copied no frame is made.
  for (const auto& mesh : parts.frame->meshes())
    if (auto copy = copyMesh(*mesh)) meshes.push_back(std::move(copy));
  if (meshes.empty()) return 0;
  return addFrame(engine, std::move(meshes), e, "x_clone");
}

int32_t xKill(Engine* engine, int32_t h, int32_t, int32_t, int32_t, int32_t) {
  if (engine->scene) killLooseFrame(*engine->scene, h);
  return 0;
}

int32_t xPicked(Engine* engine, int32_t h, int32_t, int32_t, int32_t, int32_t) {
  // A killed frame's handle names nothing, even when it was the last thing found.
  if (h == 0 || (isLooseFrame(h) && looseOf(engine, h) == nullptr)) return 0;
  // On a match this answers -1, the brains' true value.
  return world(engine).tick.pickResult == h ? -1 : 0;
}

int32_t xPickPt(Engine* engine, int32_t axis, int32_t, int32_t, int32_t, int32_t) {
  // When there is no pick, or the axis lies outside 0 to 2, this answers 0 rather than a leftover
  // point.
  if (!engine->scene || world(engine).tick.pickResult == 0 || axis < 0 || axis > 2) return 0;
  return unitsOf(engine->scene->looseFrames.pickPoint[axis]);
}

int32_t xElementGet(Engine* engine, int32_t h, int32_t e, int32_t x, int32_t y, int32_t z) {
  const LooseFrame* loose = looseOf(engine, h);
  ElementRecord* r = record(engine, e);
  if (loose == nullptr || r == nullptr) return 0;
  // The offset is turned by the frame's rotation and added in 64 bits before wrap32. On an
  // unturned frame at (10,20,30), the offset (0,0,100) puts e at (10,20,130).
  Vec3i offset = rotateVector(tables(engine).sine, {x, y, z}, loose->rotation);
  r->position = {wrap32(int64_t{loose->position.x} + offset.x), wrap32(int64_t{loose->position.y} + offset.y),
                 wrap32(int64_t{loose->position.z} + offset.z)};
  r->rotation = loose->rotation;
  return 0;
}

int32_t elementFind(Engine* engine, int32_t x, int32_t y, int32_t z, int32_t r, int32_t) {
  // A radius of 0 or less finds nothing.
  if (r <= 0) return 0;
  const Vec3i point{x, y, z};
  // best starts at r squared, so only points within r, inclusive, can qualify.
  double best = static_cast<double>(r) * r;
  int32_t found = 0;
  const ElementRecord* table = elementTable(engine->memory);
  for (int32_t i = 0; i <= lastElementIndex(engine); ++i) {
    if (!isDrawn(table[i])) continue;
    double d = distanceSquared(table[i].position, point);
    // The first candidate within range is taken; after that only a strictly nearer one replaces
    // it. On a tie the lower-numbered element wins, and elements win over loose frames.
    if (d <= best && (found == 0 || d < best)) {
      best = d;
      found = elementHandle(engine->memory, i);
    }
  }
  if (engine->scene) {
    for (const LooseFrame& loose : engine->scene->looseFrames.entries) {
      // Only frames that are alive, on and visible take part.
      if (!loose.alive || !loose.on || !loose.visible) continue;
      double d = distanceSquared(loose.position, point);
      if (d <= best && (found == 0 || d < best)) {
        best = d;
        found = looseFrameHandleOf(*engine->scene, loose);
      }
    }
  }
  return found;
}

}  // namespace quarn::handlers
