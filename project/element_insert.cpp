/*
 * Inserts an element line and keeps element numbering consistent. Each existing line's brain
 * parameter list is renumbered first, then the collision table gets its row, and only then do the
 * line pointers shift to open the slot. The renumbering is measured against the old numbering, so
 * this order matters.
 */
#include "project/element_insert.h"

#include <string>

#include "project/collision_file.h"
#include "world/element_line.h"

namespace quarn {

namespace {
constexpr int32_t kElementReference = 1;
}  // namespace

std::string mapElementReferences(
    std::string_view parameters,
    const std::function<std::optional<std::string>(std::string_view value)>& remap) {
  std::string out;
  int32_t subFields = subFieldCount(parameters, '/');
  for (int32_t k = 1; k <= subFields; ++k) {
    std::string part = subField(parameters, k, '/');
    // Sub-field 3i + 3 holds the value of parameter i; its kind stands just before it.
    if (k >= 3 && k % 3 == 0) {
      std::string kind = subField(parameters, k - 1, '/');
      if (!kind.empty() && isNumericText(kind) &&
          recordValueOfText(kind, FieldUnit::Integer) == kElementReference)
        if (std::optional<std::string> mapped = remap(part)) part = std::move(*mapped);
    }
    if (k > 1) out += '/';
    out += part;
  }
  return out;
}

std::string renumberElementReferences(std::string_view parameters, int32_t position) {
  return mapElementReferences(parameters, [position](std::string_view value) -> std::optional<std::string> {
    if (value.empty() || !isNumericText(value)) return std::nullopt;
    int32_t index = recordValueOfText(value, FieldUnit::Integer);
    // References before the insertion point keep their number: with position 3, a value of 4
    // becomes "5" while 2 stays.
    if (index < position) return std::nullopt;
    return std::to_string(index + 1);
  });
}

bool InsertElementLine(const EngineMemory& memory, StringState& st, ProjectState& project,
                       std::string_view text, int32_t position, const WarningSink& warn) {
  int32_t count = project.elementCount();
  if (count >= kElementCount) {
    warnTo(warn, "the project already holds 256 elements; no element inserted");
    return false;
  }
  if (position < 0 || position > count) {
    warnTo(warn, "cannot insert an element at " + std::to_string(position));
    return false;
  }
  for (int32_t e = 0; e < count; ++e) {
    EngineString& line = project.line(e);
    std::string parameters = lineFieldText(st, line, line_field::kBrainParameters);
    std::string renumbered = renumberElementReferences(parameters, position);
    // A line whose renumbered list does not fit keeps its old list, and the insertion still goes
    // on.
    if (renumbered != parameters && !setLineField(st, line, line_field::kBrainParameters, renumbered)) {
      warnTo(warn, "element " + std::to_string(e) + ": line too long to renumber its element references");
    }
  }
  insertCollisionRow(memory, position);
  // Rotate the spare string into place rather than copying every line after the position.
  EngineString* spare = project.lines[static_cast<size_t>(count)];
  for (int32_t e = count; e > position; --e) {
    project.lines[static_cast<size_t>(e)] = project.lines[static_cast<size_t>(e - 1)];
  }
  project.lines[static_cast<size_t>(position)] = spare;
  if (text.size() > static_cast<size_t>(kEngineStringCapacity)) {
    warnTo(warn, "inserted element line is longer than 2044 characters; cut");
  }
  assign(*spare, text);
  ++project.lastElement;
  return true;
}

}  // namespace quarn
