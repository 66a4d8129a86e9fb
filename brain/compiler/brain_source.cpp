/*
 * Splits brain text into CR LF lines, reads declaration lines in one shared normalised form, and
 * builds the variable list the compiler resolves names against. readDeclaration writes the
 * normalised line into caller-owned scratch and returns views into it. Each result is therefore
 * valid only until the next call with the same scratch.
 */
#include "brain/compiler/brain_source.h"

#include <array>

namespace quarn {

bool SourceLines::next(std::string_view& line) {
  // done_ lets the text after the last CR LF come out once, even when it is empty: "a\r\n" gives
  // "a", then "", then false.
  if (done_) return false;
  size_t end = rest_.find("\r\n");
  if (end == std::string_view::npos) {
    line = rest_;
    rest_ = {};
    done_ = true;
  } else {
    line = rest_.substr(0, end);
    rest_.remove_prefix(end + 2);
  }
  if (line.size() > kMaxBrainLine) line = line.substr(0, kMaxBrainLine);
  return true;
}

std::string_view stripComment(std::string_view line) {
  line = line.substr(0, line.find(';'));
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = line.find_last_not_of(" \t");
  return line.substr(first, last - first + 1);
}

void lowerLine(std::string_view line, std::string& out) {
  out.assign(line);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (c == '\t') {
      c = ' ';
    }
  }
}

namespace {

constexpr std::array<std::string_view, 6> kTypeWords = {"ele ", "int ", "met ", "deg ", "vel ", "spi "};

}  // namespace

int declarationType(std::string_view line) {
  // "var " is checked before the length test, so "var x" qualifies. Other lines need eight
  // characters, and their first four are never examined.
  if (line.starts_with("var ")) return 0;
  if (line.size() < 8) return -1;
  std::string_view word = line.substr(4, 4);
  for (size_t i = 0; i < kTypeWords.size(); ++i) {
    if (word == kTypeWords[i]) return static_cast<int>(i) + 1;
  }
  return -1;
}

std::string_view declarationName(std::string_view line, int type) {
  std::string_view name = line.substr(type == 0 ? 4 : 8);
  name = name.substr(0, name.find('='));
  size_t first = name.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = name.find_last_not_of(" \t");
  return name.substr(first, last - first + 1);
}

std::optional<Declaration> readDeclaration(std::string_view line, std::string& scratch) {
  lowerLine(stripComment(line), scratch);
  int type = declarationType(scratch);
  if (type < 0) return std::nullopt;
  std::string_view text = scratch;
  size_t eq = text.find('=');
  // Tabs are already spaces in scratch, so trimming spaces alone is enough.
  std::string_view defaultText = eq == std::string_view::npos ? std::string_view() : text.substr(eq + 1);
  size_t first = defaultText.find_first_not_of(' ');
  defaultText = first == std::string_view::npos
                    ? std::string_view()
                    : defaultText.substr(first, defaultText.find_last_not_of(' ') - first + 1);
  return Declaration{type, declarationName(text, type), defaultText};
}

int32_t VariableList::find(std::string_view name) const {
  // Starts at 1 so "element" is never matched; a duplicated name resolves to its first
  // declaration.
  for (size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].name == name) return entries[i].offset;
  }
  return -1;
}

bool collectVariables(std::string_view source, VariableList& list) {
  list.entries.clear();
  list.entries.push_back({0, "element", 0});
  SourceLines lines(source);
  std::string_view raw;
  std::string lowered;
  // Stopping at 129 entries, one past the 128 allowed, lets the return value tell an overflow
  // apart from exactly 127 declarations. The name is copied because lowered is overwritten by the
  // next call.
  const size_t stopAt = kMaxBrainVariables + 2;
  while (list.entries.size() < stopAt && lines.next(raw)) {
    std::optional<Declaration> d = readDeclaration(raw, lowered);
    if (!d) continue;
    int32_t offset = kFirstVariableOffset - 4 * static_cast<int32_t>(list.entries.size() - 1);
    list.entries.push_back({d->type, std::string(d->name), offset});
  }
  return list.entries.size() <= static_cast<size_t>(kMaxBrainVariables) + 1;
}

}  // namespace quarn
