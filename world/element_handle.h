#pragma once
// Element handles and slot addresses.
//
// A brain names an element by a 32-bit handle: the engine address of its ElementRecord in the
// element table. A handle with the top bit set names a loose 3D frame instead (index = handle
// & 0x7FFFFFFF). Slots are named the same way by the engine address of their ResourceSlot.
// Turning a handle back into a record is always checked, so a wrong number from a brain gives
// nullptr rather than memory outside the table.

#include <cstdint>

#include "core/engine_memory.h"
#include "world/element_record.h"
#include "world/resource_slot.h"

namespace quarn {

inline constexpr uint32_t kLooseFrameBit = 0x80000000u;

constexpr bool isLooseFrame(int32_t handle) { return handle < 0; }
constexpr int32_t looseFrameIndex(int32_t handle) { return static_cast<int32_t>(handle & 0x7FFFFFFF); }
constexpr int32_t looseFrameHandle(int32_t index) {
  return static_cast<int32_t>(static_cast<uint32_t>(index) | kLooseFrameBit);
}

// The whole element table and resource table as host arrays.
ElementRecord* elementTable(const EngineMemory& memory);
ResourceSlot* resourceTable(const EngineMemory& memory);

// Handle of element n (no check on n: element handles are formed by brains too, e.g. the
// handle of element 3 is the table base + 3 x 1024).
int32_t elementHandle(const EngineMemory& memory, int32_t index);
// The record a handle names: nullptr for a loose frame, an address outside the table or one
// that does not start a record.
ElementRecord* elementRecord(const EngineMemory& memory, int32_t handle);
// Element number of a handle ((address - base) >> 10), or -1 when elementRecord would fail.
int32_t elementIndex(const EngineMemory& memory, int32_t handle);
int32_t elementHandle(const EngineMemory& memory, const ElementRecord& record);

uint32_t slotAddress(const EngineMemory& memory, int32_t slotNumber);
// Checked like elementRecord: nullptr unless the address starts a slot of the resource table.
ResourceSlot* resourceSlot(const EngineMemory& memory, uint32_t address);
// Slot number ((address - base) / 64), or -1.
int32_t slotNumber(const EngineMemory& memory, uint32_t address);

// Kind tag of an element: word 0 of its current_frame slot, 0 when that is no valid slot.
uint32_t elementKindTag(const EngineMemory& memory, const ElementRecord& record);

}  // namespace quarn
