#include "brain/compiler/instruction_table.h"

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
  }
  return instruction_hash::kTable.namesUnique;
}

static_assert(tableIsSound(), "instruction table rows must be well formed, unique and resolve their aliases");
static_assert(entryText(kInstructionTable[kInstructionCount]) == "END");

}  // namespace

}  // namespace quarn
