#pragma once
// How the element handlers reach the world: the engine's element table, through checked
// handles. Every handler takes any 32-bit arguments: a loose-frame handle, or a number that is
// no element address, gives nullptr here, and the handler then answers 0 and changes nothing.

#include <cstdint>

#include "core/engine.h"
#include "world/element_handle.h"
#include "world/table_geometry.h"
#include "world/world_state.h"

namespace quarn::handlers {

inline ElementRecord* record(Engine* engine, int32_t handle) {
  return engine == nullptr ? nullptr : elementRecord(engine->memory, handle);
}

inline int32_t indexOf(Engine* engine, int32_t handle) {
  return engine == nullptr ? -1 : elementIndex(engine->memory, handle);
}

inline TrigTables tables(Engine* engine) { return trigTables(engine->memory); }

inline WorldState& world(Engine* engine) { return *engine->world; }

// The last element of the running project, limited to the table.
int32_t lastElementIndex(Engine* engine);

// The number of the element whose brain is running (-1 between brains).
int32_t currentElementIndex(Engine* engine);

// The distance between two elements' positions: each axis difference shifted down to
// millimetres, combined in floating point, rounded, and answered in position units (x 512).
// Distances beyond the 32-bit range answer 2147483647.
int32_t distanceBetween(const ElementRecord& a, const ElementRecord& b, bool withY);

// What `on` does to an element: on bit set, animation rewound, sound started.
void switchOn(Engine* engine, int32_t index);

}  // namespace quarn::handlers
