/*
 * Rewrites one separator-delimited element line so that the brain field holds a given path while
 * the rejoined line stays within a character capacity. lineWithBrainPath splits the line, sets the
 * field, then reclaims room in a fixed order: trailing empty fields, then the name, then
 * levelLongestFields. That last step cuts the longest cuttable fields down to a common cap found
 * by binary search. The brain and kind fields are excluded from every cut, and joinedLength
 * measures fields plus separators exactly as the line is rejoined at the end.
 */
#include "project/brain_field_fit.h"

#include <algorithm>

#include "world/element_line.h"

namespace quarn {

namespace {

// line_field numbers count from 1; these are vector indices.
constexpr size_t kBrainIndex = line_field::kBrain - 1;
constexpr size_t kKindIndex = line_field::kKind - 1;

size_t joinedLength(const std::vector<std::string>& fields) {
  // n fields joined need n - 1 separators.
  size_t n = fields.empty() ? 0 : fields.size() - 1;
  for (const std::string& f : fields) n += f.size();
  return n;
}

bool cuttable(size_t index) { return index != kBrainIndex && index != kKindIndex; }

std::string fieldName(size_t index) { return "field " + std::to_string(index + 1); }

// Shortens the cuttable fields (other than the name, already done) by `excess` characters in
// all, longest first: every field longer than some cap c is cut to c, with c the largest cap
// that frees enough, and the few characters freed beyond `excess` handed back.
void levelLongestFields(std::vector<std::string>& fields, size_t excess, std::vector<std::string>& notes) {
  // freedAt never grows as the cap rises, which makes the binary search below valid.
  auto freedAt = [&](size_t cap) {
    size_t freed = 0;
    for (size_t i = 1; i < fields.size(); ++i)
      if (cuttable(i) && fields[i].size() > cap) freed += fields[i].size() - cap;
    return freed;
  };
  // At cap 0 every cuttable character is freed, which the caller has already checked is at least
  // `excess`.
  size_t low = 0;  // freedAt(low) >= excess holds throughout
  size_t high = 0;
  for (size_t i = 1; i < fields.size(); ++i)
    if (cuttable(i)) high = std::max(high, fields[i].size());
  while (low < high) {
    // Rounding mid up guarantees that low = mid makes progress and the loop ends.
    size_t mid = low + (high - low + 1) / 2;
    if (freedAt(mid) >= excess) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  // Example: cuttable fields of 10, 8 and 3 characters with excess 5. Cap 6 frees 4 + 2 = 6, and
  // cap 7 frees only 4, so low is 6 and the surplus is 1. The 10-character field keeps 7, the
  // 8-character field keeps 6, and 5 characters are freed in all.
  size_t surplus = freedAt(low) - excess;
  for (size_t i = 1; i < fields.size(); ++i) {
    if (!cuttable(i) || fields[i].size() <= low) continue;
    size_t keep = low;
    if (surplus > 0) {
      ++keep;
      --surplus;
    }
    notes.push_back(fieldName(i) + " cut from " + std::to_string(fields[i].size()) + " to " +
                    std::to_string(keep) + " characters");
    fields[i].resize(keep);
  }
}

}  // namespace

std::optional<std::string> lineWithBrainPath(std::string_view line, std::string_view brainPath,
                                             size_t capacity, std::vector<std::string>& notes) {
  std::vector<std::string> fields;
  for (size_t start = 0;;) {
    size_t bar = line.find(static_cast<char>(kFieldSeparator), start);
    fields.emplace_back(
        line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // A short line is padded with empty fields up to the brain field.
  if (fields.size() <= kBrainIndex) fields.resize(kBrainIndex + 1);
  fields[kBrainIndex] = std::string(brainPath);

  size_t length = joinedLength(fields);
  if (length > capacity) {
    size_t lastKept = std::max(kBrainIndex, kKindIndex);
    // Only fields past both the brain and kind fields are dropped, so both stay present; each
    // dropped empty field saves exactly one separator.
    while (fields.size() > lastKept + 1 && fields.back().empty() && length > capacity) {
      fields.pop_back();
      --length;
    }
  }
  if (length > capacity && !fields[0].empty()) {
    // The name may be cut to nothing but no further; any remaining excess falls to the other
    // fields.
    size_t cut = std::min(length - capacity, fields[0].size());
    notes.push_back("name cut from " + std::to_string(fields[0].size()) + " to " +
                    std::to_string(fields[0].size() - cut) + " characters");
    fields[0].resize(fields[0].size() - cut);
    length -= cut;
  }
  if (length > capacity) {
    size_t room = 0;
    for (size_t i = 1; i < fields.size(); ++i)
      if (cuttable(i)) room += fields[i].size();
    // length - room is what no cut can free: separators, what is left of the name, and the brain
    // and kind fields.
    if (length - room > capacity) return std::nullopt;
    levelLongestFields(fields, length - capacity, notes);
  }

  std::string out;
  out.reserve(std::min(length, capacity));
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += static_cast<char>(kFieldSeparator);
    out += fields[i];
  }
  return out;
}

}  // namespace quarn
