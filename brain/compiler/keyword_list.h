#pragma once
// The keyword list: the instruction table as text entries that the brain compiler reads.
//
// Entry i is the table text of instruction i followed directly by its handler id in decimal
// ("1|abs|1|0|12"), so split at "|" its fields 1 to 5 are flag, name, parameter count, group and
// handler. After the last instruction comes the terminator "*end*". The variable list of the
// brain being compiled is kept in the same string array, directly behind the terminator.

#include <cstdint>
#include <span>
#include <string_view>

#include "core/engine_string.h"
#include "brain/compiler/brain_source.h"
#include "brain/compiler/instruction_table.h"

namespace quarn {

inline constexpr int32_t kKeywordCapacity = 672;
inline constexpr int32_t kKeywordCount = kInstructionCount + 1;
// The table is constant data, so the "too many keywords" case is settled here, once.
static_assert(kKeywordCount <= kKeywordCapacity, "too many keywords");

inline constexpr std::string_view kKeywordTerminator = "*end*";

// Writes every keyword entry and the terminator into entries[0 ..] and returns the keyword
// count (terminator included). Needs at least kKeywordCount entries; returns 0 otherwise.
int32_t buildKeywordList(std::span<EngineString* const> entries);

// Position of the first entry among the first `count` whose name field equals `name` exactly,
// or -1. The terminator takes part in the scan (its name field is empty).
int32_t findKeyword(std::span<EngineString* const> entries, int32_t count, std::string_view name);

// The variable list behind the keywords: from position keywordCount one entry per variable,
// "type|name|offset" ("0|element|0" first), then "*end*". Returns the number of entries in use
// after it, or 0 when the array cannot hold the list.
int32_t storeVariableList(std::span<EngineString* const> entries, int32_t keywordCount,
                          const VariableList& list);

// The fullest list a brain can have (the element entry, 127 declarations and one more that
// makes it fail) fits behind the keywords.
static_assert(kKeywordCount + kMaxBrainVariables + 3 <= kKeywordCapacity);

}  // namespace quarn
