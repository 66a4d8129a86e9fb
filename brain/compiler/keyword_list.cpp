/*
 * Fills a caller-owned array of engine strings with the instruction table as keyword text, finds
 * keywords by their name field, and stores a brain's variable list right behind the keyword
 * terminator. storeVariableList starts at the count buildKeywordList returned, so the keywords
 * must be built first.
 */
#include "brain/compiler/keyword_list.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace quarn {

int32_t buildKeywordList(std::span<EngineString* const> entries) {
  if (entries.size() < static_cast<size_t>(kKeywordCount)) return 0;
  int32_t n = 0;
  for (; isInstructionEntry(kInstructionTable[n]); ++n) {
    const InstructionEntry& e = kInstructionTable[n];
    std::string_view text = entryText(e);
    char digits[8];
    // The handler id goes in as decimal digits directly after the table text, with no separator:
    // text "0|x|2|1|" and handler 40 give "0|x|2|1|40".
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, unsigned{e.handler});
    EngineString& out = *entries[n];
    assign(out, text);
    std::copy(digits, end, out.chars + out.length);
    out.length += static_cast<int32_t>(end - digits);
  }
  assign(*entries[n], kKeywordTerminator);
  return n + 1;
}

int32_t findKeyword(std::span<EngineString* const> entries, int32_t count, std::string_view name) {
  // Clamping to the array size stops a count larger than the array from reading past its end.
  int32_t limit = std::min(count, static_cast<int32_t>(entries.size()));
  for (int32_t i = 0; i < limit; ++i) {
    if (barField(entries[i]->view(), 2) == name) return i;
  }
  return -1;
}

int32_t storeVariableList(std::span<EngineString* const> entries, int32_t keywordCount,
                          const VariableList& list) {
  size_t need = static_cast<size_t>(keywordCount) + list.entries.size() + 1;
  if (keywordCount < 0 || entries.size() < need) return 0;
  int32_t at = keywordCount;
  for (const BrainVariable& v : list.entries) {
    assign(*entries[at++], std::to_string(v.type) + "|" + v.name + "|" + std::to_string(v.offset));
  }
  assign(*entries[at++], kKeywordTerminator);
  return at;
}

}  // namespace quarn
