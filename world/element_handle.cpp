/*
 * Converts between engine addresses and host pointers for the element table and the resource
 * table. A handle or slot address is the engine address of a record or slot. Each lookup from an
 * address back to a pointer first passes the memory host check, then an alignment test, before it
 * indexes the host array. Element lookups also turn away loose-frame handles first. elementKindTag
 * chains these steps: record, then its current_frame slot, then that slot's tag.
 */
#include "world/element_handle.h"

namespace quarn {

ElementRecord* elementTable(const EngineMemory& memory) {
  return memory.at<ElementRecord>(Arena::ElementTable);
}

ResourceSlot* resourceTable(const EngineMemory& memory) {
  return memory.at<ResourceSlot>(Arena::ResourceTable);
}

int32_t elementHandle(const EngineMemory& memory, int32_t index) {
  return static_cast<int32_t>(memory.address(Arena::ElementTable) +
                              static_cast<uint32_t>(index) * kRecordBytes);
}

int32_t elementHandle(const EngineMemory& memory, const ElementRecord& record) {
  return static_cast<int32_t>(memory.address(&record));
}

int32_t elementIndex(const EngineMemory& memory, int32_t handle) {
  if (isLooseFrame(handle)) return -1;
  auto addr = static_cast<uint32_t>(handle);
  if (memory.host(addr, kRecordBytes, Arena::ElementTable) == nullptr) return -1;
  uint32_t offset = addr - memory.address(Arena::ElementTable);
  // An address inside the table that is not at a record's start is refused; the shift below
  // divides by 1024, so the handle base + 3072 gives element 3.
  if (offset % kRecordBytes != 0) return -1;
  return static_cast<int32_t>(offset >> 10);
}

ElementRecord* elementRecord(const EngineMemory& memory, int32_t handle) {
  int32_t index = elementIndex(memory, handle);
  return index < 0 ? nullptr : elementTable(memory) + index;
}

uint32_t slotAddress(const EngineMemory& memory, int32_t slot) {
  return memory.address(Arena::ResourceTable) + static_cast<uint32_t>(slot) * kSlotBytes;
}

int32_t slotNumber(const EngineMemory& memory, uint32_t address) {
  if (memory.host(address, kSlotBytes, Arena::ResourceTable) == nullptr) return -1;
  uint32_t offset = address - memory.address(Arena::ResourceTable);
  if (offset % kSlotBytes != 0) return -1;
  return static_cast<int32_t>(offset / kSlotBytes);
}

ResourceSlot* resourceSlot(const EngineMemory& memory, uint32_t address) {
  int32_t slot = slotNumber(memory, address);
  return slot < 0 ? nullptr : resourceTable(memory) + slot;
}

uint32_t elementKindTag(const EngineMemory& memory, const ElementRecord& record) {
  // current_frame holds a slot address, so the tag reads as 0 when that address does not start a
  // resource-table slot.
  const ResourceSlot* slot = resourceSlot(memory, record.current_frame);
  return slot == nullptr ? 0 : slot->kind_tag;
}

}  // namespace quarn
