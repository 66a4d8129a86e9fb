/*
 * Carries out the brain instructions that read and change the vertex positions, texture
 * coordinates and normals of the frame a visual element shows, and that set the scene's drawing
 * modes. Each per-element instruction starts at shownVisual, which resolves the element's current
 * resource slot to a frame in the built scene. A vertex number then goes through frameVertex to a
 * mesh and an index within it. Bulk copies go through a buffer from the brain buffer table, three
 * 32-bit integers per vertex, converted between integers and floats by the scaling helpers. The
 * optimising instructions act on every slot of the element's animation, not only the one shown.
 */
#include "brain/library/mesh_handlers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "brain/library/element_access.h"
#include "brain/library/library_state.h"
#include "scene/mesh_editing.h"
#include "scene/scene_state.h"
#include "world/element_kinds.h"

namespace quarn::handlers {

namespace {

constexpr double kUnitsPerMetre = 512000.0;
constexpr double kUnitsPerOne = 512.0;  // normals and texture coordinates
// A 100-byte buffer therefore holds 8 whole vertices, and its last 4 bytes go unused.
constexpr size_t kBytesPerVertex = 12;  // three 32-bit elements

// An empty Shown has a null frame, and every caller checks that before anything else.
struct Shown {
  SceneState* scene = nullptr;
  gfx::Frame* frame = nullptr;
  int32_t index = -1;  // the element's number
  int32_t slot = -1;   // the slot it shows now
};

// The frame a visual or x visual element shows now, in a built scene.
Shown shownVisual(Engine* engine, int32_t e) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr || !engine->scene || !engine->scene->built) return {};
  // current_frame names a resource slot; a negative slot number means there is nothing to edit.
  int32_t s = slotNumber(engine->memory, r->current_frame);
  if (s < 0) return {};
  uint32_t tag = resourceTable(engine->memory)[s].kind_tag;
  // Only visuals and x visuals have meshes to edit; any other resource kind gives an empty Shown.
  if (tag != kTagVisual && tag != kTagXVisual) return {};
  gfx::Frame* frame = engine->scene->slots[static_cast<size_t>(s)].frame;
  if (frame == nullptr) return {};
  return {engine->scene.get(), frame, indexOf(engine, e), s};
}

// Rounds to nearest and clamps to int32; the negated first test also sends NaN to the minimum.
int32_t toInt(double v) {
  double rounded = std::round(v);
  if (!(rounded >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (rounded > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

int32_t toUnits(float metres) { return toInt(metres * kUnitsPerMetre); }
float fromUnits(double units) { return static_cast<float>(units / kUnitsPerMetre); }
int32_t toFraction(float v) { return toInt(v * kUnitsPerOne); }
float fromFraction(double v) { return static_cast<float>(v / kUnitsPerOne); }

int32_t component(const glm::vec3& v, int32_t axis) {
  return axis == 0 ? toUnits(v.x) : axis == 1 ? toUnits(v.y) : axis == 2 ? toUnits(v.z) : 0;
}

int32_t readInt(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void writeInt(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

// The buffer h as room for whole vertices from `first` on, never more than the frame has
// after first. Empty when h names nothing or first is out of range.
std::span<uint8_t> vertexRoom(Engine* engine, const gfx::Frame& frame, int32_t h, int32_t first) {
  std::span<uint8_t> bytes = bufferBytes(brainLibrary(*engine).buffers, h);
  size_t total = frameVertexCount(frame);
  if (bytes.data() == nullptr || first < 0 || static_cast<size_t>(first) >= total) return {};
  // For example, a 40-byte buffer on a 5-vertex frame with first 3: 40 / 12 gives 3 vertices that
  // fit, 5 - 3 gives 2 that remain, so 24 bytes are used.
  size_t count = std::min(bytes.size() / kBytesPerVertex, total - static_cast<size_t>(first));
  return bytes.first(count * kBytesPerVertex);
}

// Copies vertex values of the frame into buffer h (`read` fills the vectors) or out of it
// (`write` takes them), scaled by `unit`: the number of vertices copied.
template <typename Read>
int32_t copyToBuffer(Engine* engine, int32_t e, int32_t h, int32_t first, double unit, Read read) {
  Shown shown = shownVisual(engine, e);
  if (shown.frame == nullptr) return 0;
  std::span<uint8_t> room = vertexRoom(engine, *shown.frame, h, first);
  // values has as many entries as room holds, which is zero when the buffer or first is bad. read
  // must return at most values.size(), because n bounds the writes into room.
  std::vector<glm::vec3> values(room.size() / kBytesPerVertex);
  size_t n = read(*shown.frame, first, std::span<glm::vec3>(values));
  for (size_t i = 0; i < n; ++i)
    for (int axis = 0; axis < 3; ++axis)
      writeInt(room.data() + i * kBytesPerVertex + static_cast<size_t>(axis) * 4,
               toInt(values[i][axis] * unit));
  return static_cast<int32_t>(n);
}

template <typename Write>
int32_t copyFromBuffer(Engine* engine, int32_t e, int32_t h, int32_t first, double unit, Write write) {
  Shown shown = shownVisual(engine, e);
  if (shown.frame == nullptr) return 0;
  std::span<uint8_t> room = vertexRoom(engine, *shown.frame, h, first);
  std::vector<glm::vec3> values(room.size() / kBytesPerVertex);
  for (size_t i = 0; i < values.size(); ++i)
    for (int axis = 0; axis < 3; ++axis)
      values[i][axis] = static_cast<float>(
          readInt(room.data() + i * kBytesPerVertex + static_cast<size_t>(axis) * 4) / unit);
  return static_cast<int32_t>(write(*shown.frame, first, std::span<const glm::vec3>(values)));
}

// v counts across all the meshes of the shown frame; the result has a null mesh when e shows no
// visual.
FrameVertex vertexOf(Engine* engine, int32_t e, int64_t v) {
  Shown shown = shownVisual(engine, e);
  return shown.frame != nullptr ? frameVertex(*shown.frame, v) : FrameVertex{};
}

void moveVertex(Engine* engine, int32_t e, int32_t v, int32_t x, int32_t y, int32_t z, bool add) {
  FrameVertex at = vertexOf(engine, e, v);
  if (at.mesh == nullptr) return;
  // For a plain set, the units become metres directly, so 512000 becomes 1.0.
  glm::vec3 to(fromUnits(x), fromUnits(y), fromUnits(z));
  if (add) {
    // Added in position units, so that repeated steps do not gather rounding.
    const glm::vec3& p = at.mesh->vertices()[at.index];
    auto plus = [](float metres, int32_t units) {
      return fromUnits(static_cast<double>(toUnits(metres)) + units);
    };
    to = glm::vec3(plus(p.x, x), plus(p.y, y), plus(p.z, z));
  }
  at.mesh->setVertex(at.index, to);
}

glm::vec2 uvOf(Engine* engine, int32_t e, int32_t v) {
  FrameVertex at = vertexOf(engine, e, v);
  return at.mesh != nullptr ? at.mesh->vertexUv(at.index) : glm::vec2(0.0f);
}

// The slots of all e's animation frames (and parts), for the calls that prepare them all.
std::vector<int32_t> allSlotsOf(const Shown& shown) {
  return elementVisualSlots(*shown.scene, shown.index, shown.slot);
}

}  // namespace

int32_t vertices(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  Shown shown = shownVisual(engine, e);
  if (shown.frame == nullptr) return 0;
  // The count is clamped, so a frame with more vertices than int32 can hold does not come back
  // negative.
  return static_cast<int32_t>(
      std::min<size_t>(frameVertexCount(*shown.frame), std::numeric_limits<int32_t>::max()));
}

int32_t verticesGet(Engine* engine, int32_t e, int32_t h, int32_t first, int32_t, int32_t) {
  // readFramePositions supplies the frame side; copyToBuffer handles the buffer bounds and the
  // scaling.
  return copyToBuffer(engine, e, h, first, kUnitsPerMetre, readFramePositions);
}

int32_t verticesSet(Engine* engine, int32_t e, int32_t h, int32_t first, int32_t, int32_t) {
  return copyFromBuffer(engine, e, h, first, kUnitsPerMetre, writeFramePositions);
}

int32_t vertexPos(Engine* engine, int32_t e, int32_t v, int32_t axis, int32_t, int32_t) {
  FrameVertex at = vertexOf(engine, e, v);
  // An axis outside 0 to 2 answers 0 through component.
  return at.mesh != nullptr ? component(at.mesh->vertices()[at.index], axis) : 0;
}

int32_t vertexPosSet(Engine* engine, int32_t e, int32_t v, int32_t x, int32_t y, int32_t z) {
  moveVertex(engine, e, v, x, y, z, false);
  return 0;
}

int32_t vertexPosAdd(Engine* engine, int32_t e, int32_t v, int32_t x, int32_t y, int32_t z) {
  moveVertex(engine, e, v, x, y, z, true);
  return 0;
}

int32_t vertexU(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  return toFraction(uvOf(engine, e, v).x);
}

int32_t vertexV(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  return toFraction(uvOf(engine, e, v).y);
}

int32_t vertexUvSet(Engine* engine, int32_t e, int32_t v, int32_t u, int32_t w, int32_t) {
  FrameVertex at = vertexOf(engine, e, v);
  if (at.mesh != nullptr) at.mesh->setVertexUv(at.index, {fromFraction(u), fromFraction(w)});
  return 0;
}

int32_t vertexUvAdd(Engine* engine, int32_t e, int32_t v, int32_t u, int32_t w, int32_t n) {
  Shown shown = shownVisual(engine, e);
  // A negative start changes nothing. An n below 1 counts as one vertex, and the range stops at
  // the frame's end, so v 8 with n 5 on a 10-vertex frame edits only vertices 8 and 9.
  if (shown.frame == nullptr || v < 0) return 0;
  int64_t count = std::max(n, 1);
  int64_t last = std::min<int64_t>(int64_t{v} + count, static_cast<int64_t>(frameVertexCount(*shown.frame)));
  for (int64_t i = v; i < last; ++i) {
    FrameVertex at = frameVertex(*shown.frame, i);
    glm::vec2 uv = at.mesh->vertexUv(at.index);
    // As with positions, each coordinate is rounded to a 1/512 step before the step is added, so
    // repeated additions stay exact multiples.
    auto plus = [](float c, int32_t d) { return fromFraction(static_cast<double>(toFraction(c)) + d); };
    at.mesh->setVertexUv(at.index, {plus(uv.x, u), plus(uv.y, w)});
  }
  return 0;
}

int32_t normals(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  // Acts on the whole scene; every argument is ignored.
  if (engine->scene && engine->scene->built) clearSceneNormals(*engine->scene);
  return 0;
}

int32_t normalsGet(Engine* engine, int32_t e, int32_t h, int32_t first, int32_t, int32_t) {
  return copyToBuffer(engine, e, h, first, kUnitsPerOne, readFrameNormals);
}

int32_t normalsSet(Engine* engine, int32_t e, int32_t h, int32_t first, int32_t, int32_t) {
  return copyFromBuffer(engine, e, h, first, kUnitsPerOne, writeFrameNormals);
}

int32_t normalsOptimize(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  Shown shown = shownVisual(engine, e);
  if (shown.frame != nullptr) smoothFrameNormals(*shown.frame);
  return 0;
}

int32_t renderingOptimize(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  Shown shown = shownVisual(engine, e);
  if (shown.frame == nullptr) return 0;
  // Meshes that are not yet ready are queued on the scene's preparing list, to be dealt with at
  // the next draw.
  for (int32_t s : allSlotsOf(shown))
    if (const gfx::Frame* frame = shown.scene->slots[static_cast<size_t>(s)].frame)
      for (const auto& mesh : frame->meshes())
        if (!mesh->ready()) shown.scene->preparing.push_back(mesh);
  return 0;
}

int32_t stateChangeOptimize(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  Shown shown = shownVisual(engine, e);
  if (shown.frame == nullptr) return 0;
  for (int32_t s : allSlotsOf(shown)) {
    SlotScene& ss = shown.scene->slots[static_cast<size_t>(s)];
    // The slot's own mesh list is replaced by the joined result of its frame.
    if (ss.frame != nullptr) ss.meshes = joinFrameMeshes(*ss.frame);
  }
  return 0;
}

int32_t hSortModeSet(Engine* engine, int32_t e, int32_t mode, int32_t, int32_t, int32_t) {
  Shown shown = shownVisual(engine, e);
  // Modes other than 0 and 1 change nothing.
  if (shown.frame == nullptr || (mode != 0 && mode != 1)) return 0;
  std::vector<int32_t> slots = allSlotsOf(shown);
  setSlotsSorted(*shown.scene, slots, mode == 1);
  return 0;
}

int32_t antialiasSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  if (engine->scene) engine->scene->settings.antialias = v != 0;
  return 0;
}

int32_t zbufferModeSet(Engine* engine, int32_t test, int32_t write, int32_t, int32_t, int32_t) {
  if (!engine->scene) return 0;
  SceneSettings& settings = engine->scene->settings;
  // Each flag changes only for 0 or 1, so a brain can pass -1 for one flag to keep it while
  // setting the other.
  if (test == 0 || test == 1) settings.depthTest = test == 1;
  if (write == 0 || write == 1) settings.depthWrite = write == 1;
  return 0;
}

int32_t render(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  // The run's own drawing, reached through the hook the run sets; outside a run there is no
  // frame to draw.
  if (engine->run.drawFrame) engine->run.drawFrame(*engine);
  return 0;
}

}  // namespace quarn::handlers
