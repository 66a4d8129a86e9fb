#include "brain/instruction_table.h"

namespace quarn {

namespace {

constexpr bool isNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// "flag|name|count|group|" with a flag and group of 0 or 1 and a count of 0 to 5.
constexpr bool wellFormed(std::string_view t) {
  if (t.size() + 1 > kInstructionTextBytes || t.size() < 8) return false;
  if ((t[0] != '0' && t[0] != '1') || t[1] != '|') return false;
  size_t bar = t.find('|', 2);
  if (bar == std::string_view::npos || bar == 2 || bar - 2 > kMaxInstructionName) return false;
  for (size_t i = 2; i < bar; ++i) {
    if (!isNameChar(t[i])) return false;
  }
  std::string_view rest = t.substr(bar);
  return rest.size() == 5 && rest[0] == '|' && rest[1] >= '0' && rest[1] <= '0' + kMaxInstructionParameters &&
         rest[2] == '|' && (rest[3] == '0' || rest[3] == '1') && rest[4] == '|';
}

constexpr bool tableIsSound() {
  if (std::size(instruction_rows::kRows) != kInstructionCount) return false;
  if (countInstructionEntries(kInstructionTable) != kInstructionCount) return false;
  for (int i = 0; i < kInstructionCount; ++i) {
    if (!wellFormed(entryText(kInstructionTable[i]))) return false;
    // An alias must name a row that owns its handler, so every group of aliases has one owner.
    HandlerId h = kInstructionTable[i].handler;
    if (h >= kInstructionCount || kInstructionTable[h].handler != h) return false;
    for (int j = 0; j < i; ++j) {
      if (instructionName(i) == instructionName(j)) return false;
    }
  }
  return true;
}

static_assert(tableIsSound(), "instruction table rows must be well formed, unique and resolve their aliases");
static_assert(entryText(kInstructionTable[kInstructionCount]) == "END");

// Open addressing over a power of two well above the instruction count keeps probe chains
// short; slots hold index + 1 so that zero means empty.
constexpr uint32_t kHashSlots = 1024;
static_assert(kHashSlots >= 2 * kInstructionCount);

constexpr uint32_t nameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

using HashSlots = std::array<uint16_t, kHashSlots>;

constexpr HashSlots buildHashSlots() {
  HashSlots slots{};
  for (int i = 0; i < kInstructionCount; ++i) {
    uint32_t s = nameHash(instructionName(i)) & (kHashSlots - 1);
    while (slots[s] != 0) s = (s + 1) & (kHashSlots - 1);
    slots[s] = static_cast<uint16_t>(i + 1);
  }
  return slots;
}

constexpr HashSlots kHashTable = buildHashSlots();

}  // namespace

int findInstruction(std::string_view name) {
  if (name.empty() || name.size() > kMaxInstructionName) return -1;
  uint32_t s = nameHash(name) & (kHashSlots - 1);
  while (kHashTable[s] != 0) {
    int i = kHashTable[s] - 1;
    if (instructionName(i) == name) return i;
    s = (s + 1) & (kHashSlots - 1);
  }
  return -1;
}

}  // namespace quarn
