/*
 * Splits the shared-list text at commas and turns each entry, N or N(M), into a SharedGlobal,
 * counting the entries it cannot read.
 */
#include "world/shared_globals.h"

#include <charconv>

namespace quarn {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool wholeNumber(std::string_view s, int64_t& out) {
  s = trimmed(s);
  if (s.empty()) return false;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole trimmed text must be the number: "12x" fails, and from_chars takes no leading '+'.
  return error == std::errc() && end == s.data() + s.size();
}

bool readEntry(std::string_view entry, SharedGlobal& out) {
  entry = trimmed(entry);
  int64_t index = 0, owner = 0;
  size_t open = entry.find('(');
  if (open == std::string_view::npos) {
    if (!wholeNumber(entry, index)) return false;
  } else {
    // For "40(2)" open is 2, the index text is "40" and the owner text "2", the part between the
    // parentheses; spaces around either are trimmed.
    if (entry.back() != ')' || !wholeNumber(entry.substr(0, open), index) ||
        !wholeNumber(entry.substr(open + 1, entry.size() - open - 2), owner) || owner < 0 ||
        owner > INT32_MAX)
      return false;
  }
  // The index wraps into 0..2047 even when negative: -1 gives 2047, 2050 gives 2.
  out.index = static_cast<int32_t>(((index % kSharedGlobalCount) + kSharedGlobalCount) % kSharedGlobalCount);
  out.owner = static_cast<int32_t>(owner);
  return true;
}

}  // namespace

std::vector<SharedGlobal> parseSharedList(std::string_view text, int* skipped) {
  std::vector<SharedGlobal> list;
  int bad = 0;
  text = trimmed(text);
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view entry = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    SharedGlobal global;
    // Once 2048 entries are kept, every further entry counts as skipped. An empty piece, such as
    // the first of ",12", counts too, but a trailing comma adds none.
    if (list.size() < static_cast<size_t>(kSharedGlobalCount) && readEntry(entry, global))
      list.push_back(global);
    else
      ++bad;
  }
  if (skipped) *skipped = bad;
  return list;
}

}  // namespace quarn
