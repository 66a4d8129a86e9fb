/*
 * Copies a parent's motion state onto a child. The handle form resolves both records and takes the
 * camera test from the parent's kind tag.
 */
#include "world/joining.h"

#include "world/element_handle.h"
#include "world/element_kinds.h"

namespace quarn {

void join(const ElementRecord& parent, bool parentIsCamera, ElementRecord& child) {
  child.position = parent.position;
  child.rotation = parent.rotation;
  child.velocity = parent.velocity;
  child.spin = parent.spin;
  if ((parent.flags & kFlagJoined) != 0 && !parentIsCamera) {
    child.inner_rotation = parent.inner_rotation;
    // Only sets the joined flag, so a child that is already joined keeps it even when this parent
    // is not joined.
    child.flags |= kFlagJoined;
  }
}

void join(const EngineMemory& memory, int32_t parentHandle, int32_t childHandle) {
  ElementRecord* parent = elementRecord(memory, parentHandle);
  ElementRecord* child = elementRecord(memory, childHandle);
  if (parent == nullptr || child == nullptr) return;
  join(*parent, elementKindTag(memory, *parent) == kTagCamera, *child);
}

}  // namespace quarn
