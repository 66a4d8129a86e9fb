/*
 * Links element lines to the world's ground and collisions. The position of each line in the span
 * is also its element-table index. loadGroundMaps resets the ground, then fills ground.maps and
 * groundElement from the BOUNDARY lines. loadGroundShape builds a grid from a 3D shape only while
 * groundElement is still negative, and it uses models the scene has already loaded, so it runs
 * after both. startCollisions builds the pair list; runCollisionPass uses that list each frame.
 */
#include "app/run_ground.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "core/engine.h"
#include "editor/editor_messages.h"
#include "project/boundary_builder.h"
#include "project/ground_map_file.h"
#include "project/model_3ds.h"
#include "scene/scene_state.h"
#include "scene/visual_resources.h"
#include "world/collision_pass.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/element_line.h"
#include "world/ground_shape.h"
#include "world/table_geometry.h"
#include "world/world_state.h"

namespace quarn {

namespace {

constexpr char kDefaultGroundMap[] = "grndmaps/default_.m3d";

bool isBoundary(Engine& engine, const EngineString& line) {
  return lineKind(engine.strings, line) == static_cast<int32_t>(ProjectKind::Boundary);
}

// An aspect name as the project gives it ("./grndmaps/hill.m3d"), from the program folder unless
// it is absolute.
std::string aspectPath(Engine& engine, const std::string& name) {
  // A name starting with '/' is absolute. Any other name is appended directly, so
  // "./grndmaps/hill.m3d" becomes baseDirectory + "./grndmaps/hill.m3d", which expects
  // baseDirectory to end with a separator.
  if (!name.empty() && name.front() == '/') return name;
  return engine.paths.baseDirectory->str() + name;
}

// The faces of every mesh of the model, corners in millimetres in the engine's axes, all in the
// colour the shape is drawn in (a .3ds model carries no colours of its own that we read).
std::vector<GroundShapeFace> groundFaces(const Model3ds& model, uint32_t colour) {
  std::vector<GroundShapeFace> faces;
  for (const Mesh3ds& mesh : model.meshes)
    for (const Face3ds& face : mesh.faces) {
      GroundShapeFace f;
      f.colour = colour;
      // Each face index picks a vertex of its own mesh, converted into the engine's axes by
      // engineAxes.
      for (uint16_t v : face.v) f.corners.push_back(engineAxes(mesh.vertices[v]));
      faces.push_back(std::move(f));
    }
  return faces;
}

}  // namespace

void prepareBoundaries(Engine& engine, std::span<EngineString* const> lines) {
  if (engine.standAlone) return;  // a finished game uses the maps it was built with
  BoundaryNotices notices;
  notices.message = [&engine](std::string_view text) { editorMessageBox(engine, std::string(text), "", ""); };
  notices.warn = [&engine](std::string_view text) { engine.log.warn(text); };
  for (EngineString* line : lines) {
    // Null lines and lines of other kinds are skipped, as are boundaries without an aspect name.
    if (line == nullptr || !isBoundary(engine, *line)) continue;
    std::string aspect = lineFieldText(engine.strings, *line, line_field::kAspect);
    if (aspect.empty()) continue;
    prepareBoundary(aspectPath(engine, aspect), notices);
  }
}

void loadGroundMaps(Engine& engine, std::span<EngineString* const> lines) {
  GroundState& ground = engine.world->ground;
  resetGround(ground);
  // The default map is read at most once per call and shared by every boundary whose own map
  // fails.
  std::shared_ptr<const GroundMap> fallback;
  ElementRecord* table = elementTable(engine.memory);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == nullptr || !isBoundary(engine, *lines[i])) continue;
    std::string aspect = lineFieldText(engine.strings, *lines[i], line_field::kAspect);
    std::string problem = "no ground map named";
    std::optional<GroundMap> map;
    // An empty aspect leaves map unset, so the warning keeps "no ground map named" as its reason.
    if (!aspect.empty()) map = readGroundMap(aspectPath(engine, aspect), &problem);
    std::shared_ptr<const GroundMap> loaded;
    if (map) {
      loaded = std::make_shared<const GroundMap>(std::move(*map));
    } else {
      engine.log.warn("ground map " + aspect + ": " + problem + "; " + kDefaultGroundMap + " is used");
      if (!fallback) {
        std::string defaultProblem;
        std::optional<GroundMap> substitute =
            readGroundMap(aspectPath(engine, kDefaultGroundMap), &defaultProblem);
        if (!substitute) {
          engine.log.warn(std::string(kDefaultGroundMap) + ": " + defaultProblem +
                          "; the boundary has no ground");
          // The empty map still gives the boundary a header to copy and an entry in ground.maps.
          substitute = emptyGroundMap();
        }
        fallback = std::make_shared<const GroundMap>(std::move(*substitute));
      }
      loaded = fallback;
    }
    auto index = static_cast<int32_t>(i);
    // The map's header bytes overwrite the element's first-frame slot when it has one; when it has
    // none, only the copy is skipped.
    if (ResourceSlot* slot = resourceSlot(engine.memory, table[index].first_frame))
      std::memcpy(slot, loaded->header.data(), sizeof(ResourceSlot));
    ground.maps[index] = std::move(loaded);
    // Each boundary overwrites groundElement, so the last one in line order answers ground
    // queries.
    ground.groundElement = index;
  }
}

void loadGroundShape(Engine& engine, std::span<EngineString* const> lines) {
  GroundState& ground = engine.world->ground;
  ground.shape.reset();
  if (ground.groundElement >= 0) return;  // a boundary answers ground queries
  ElementRecord* table = elementTable(engine.memory);
  int32_t element = -1;
  const VisualPartResource* part = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == nullptr ||
        lineKind(engine.strings, *lines[i]) != static_cast<int32_t>(ProjectKind::Shape3d))
      continue;
    auto index = static_cast<int32_t>(i);
    const ResourceSlot* slot = resourceSlot(engine.memory, table[index].first_frame);
    // Only slots tagged as 3D shapes whose flags word carries kShapeGroundUse count. The loop does
    // not stop at a match, so the last matching element wins.
    if (slot == nullptr || slot->kind_tag != kTagShape3d ||
        (slot->words[kShapeSlotFlagsWord - 1] & kShapeGroundUse) == 0)
      continue;
    element = index;
    // Without a scene no visual part is found, and the shape is refused below as unloaded.
    part = engine.scene
               ? engine.scene->visuals.visualPart(slotNumber(engine.memory, table[index].first_frame))
               : nullptr;
  }
  if (element < 0) return;
  const std::string name =
      lineFieldText(engine.strings, *lines[static_cast<size_t>(element)], line_field::kName);
  auto refuse = [&](const std::string& why) {
    engine.log.warn("3D shape element " + std::to_string(element) + " (" + name +
                    ") gives no ground: " + why + "; the run has no ground");
  };
  if (part == nullptr || !part->model) return refuse("its model was not loaded");
  if (!part->problem.empty()) return refuse(part->problem);
  const auto& c = part->settings.colour;
  // Packs the shape's colour channels as 0xRRGGBB; for example, (255, 128, 0) gives 0xFF8000.
  const uint32_t colour =
      (static_cast<uint32_t>(c[0]) << 16) | (static_cast<uint32_t>(c[1]) << 8) | static_cast<uint32_t>(c[2]);
  std::vector<GroundShapeFace> faces = groundFaces(*part->model, colour);
  std::string problem;
  // When buildGroundShape refuses the faces it fills problem, and the warning names the element
  // along with that reason.
  std::optional<GroundShape> shape = buildGroundShape(faces, &problem);
  if (!shape) return refuse(problem);
  ground.shape = std::make_shared<const GroundShape>(std::move(*shape));
}

void startCollisions(Engine& engine) {
  CollisionState& collisions = engine.world->collisions;
  buildPairList(collisions, engine.memory.base(Arena::CollisionChannels));
  // Contacts left over from an earlier run are cleared before the first pass.
  collisions.contacts = {};
  // droppedPairs counts the pairs the channel table marked that the list could not hold.
  if (collisions.droppedPairs > 0) engine.log.warn(droppedPairsNotice(collisions.droppedPairs));
}

void runCollisionPass(Engine& engine) {
  // Reads the element records and the sine table as they stand in memory at the moment of the
  // call.
  collisionPass(engine.world->collisions, elementTable(engine.memory), trigTables(engine.memory).sine);
}

}  // namespace quarn
