/*
 * Edits the element list of an opened ShellProject and keeps everything that refers to elements by
 * number in step. insertElement goes through the engine's insert, then rewrites brain parameters
 * from their text before the insert so that only references to existing elements shift.
 * removeElement and moveElement build an order vector, in which new element i is old element
 * order[i], and hand it to applyOrder. applyOrder rotates the line pointers, rewrites the brain
 * parameters and permutes the collision table. duplicateElement inserts a copy of the line, then
 * gives it its own brain file and the original's collision row and column.
 */
#include "shell/element_edits.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/file_bytes.h"
#include "project/collision_file.h"
#include "project/element_insert.h"
#include "world/element_kinds.h"
#include "world/element_line.h"
#include "world/element_record.h"

namespace quarn::shell {

namespace {

constexpr int32_t kElementReference = 1;

// kindOfName answers the index in this array as the kind number, so the order must match the
// project kinds and kDefaultAspects entry for entry.
constexpr std::array<std::string_view, kProjectKindCount> kKindNames = {
    "camera",     "shape",   "flat",  "shadow", "empty",  "sprite",   "frame",
    "background", "counter", "track", "light",  "visual", "boundary", "xvisual"};

// The studio's default aspect per kind, relative to the studio folder.
constexpr std::array<std::string_view, kProjectKindCount> kDefaultAspects = {"cameras/default_.03d",
                                                                             "3dshapes/default_.a3d",
                                                                             "3dshapes/default_.a3d",
                                                                             "3dshapes/default_.a3d",
                                                                             "",
                                                                             "sprites/default_.pcx",
                                                                             "frames/default_.pcx",
                                                                             "bckgrnds/default_.pcx",
                                                                             "counters/default_.pcx",
                                                                             "tracks/default_.i3d",
                                                                             "lights/default_.l3d",
                                                                             "visuals/default_.v3d",
                                                                             "grndmaps/default_.m3d",
                                                                             "xvisuals/default_.x"};

// An empty text is not digits, so an empty parameter value is never read as an element reference.
bool isDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reorders the collision channel table: new element i takes the channels of old element
// order[i]. Channels of elements beyond the new count are cleared.
void reorderCollisions(const EngineMemory& memory, const std::vector<int32_t>& order) {
  // The table is kElementCount by kElementCount bytes, with the pair (i, j) at i * kElementCount +
  // j. It is copied whole first because sources and destinations overlap. Removing element 1 of 3
  // gives order {0, 2}: new (1, 0) takes old (2, 0), and row and column 2 end up zero.
  uint8_t* table = collisionTable(memory);
  std::vector<uint8_t> old(table, table + kElementCount * kElementCount);
  std::memset(table, 0, static_cast<size_t>(kElementCount) * kElementCount);
  const size_t n = order.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      table[i * kElementCount + j] =
          old[static_cast<size_t>(order[i]) * kElementCount + static_cast<size_t>(order[j])];
}

// Puts the lines in the new order (new element i is old element order[i]) and renumbers the
// element references; the strings themselves are rotated, never copied. A failure part-way
// leaves the project in memory half-changed: the caller then does not save it.
std::string applyOrder(ShellProject& project, const std::vector<int32_t>& order, int32_t oldCount) {
  ProjectState& state = project.state();
  // Maps each old index to its new one; a removed element keeps -1, which remapElementReferences
  // treats as "leave this value alone".
  std::vector<int32_t> newIndex(static_cast<size_t>(oldCount), -1);
  for (size_t i = 0; i < order.size(); ++i) newIndex[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);

  // Every new parameter list first, so that a line too long leaves everything unchanged.
  std::vector<std::string> parameters(order.size());
  // Done before any line moves, because project.field reads by current position and order holds
  // old positions.
  for (size_t i = 0; i < order.size(); ++i) {
    std::string before = project.field(order[i], line_field::kBrainParameters);
    parameters[i] = remapElementReferences(before, newIndex.data(), oldCount);
  }
  std::vector<EngineString*> lines(state.lines.begin(), state.lines.begin() + oldCount);
  std::vector<EngineString*> spare;
  for (int32_t e = 0; e < oldCount; ++e)
    if (newIndex[static_cast<size_t>(e)] < 0) spare.push_back(lines[static_cast<size_t>(e)]);
  // Lines of removed elements are parked just after the new last element rather than dropped, so
  // every string stays owned by the table. Lowering lastElement stops them from counting as
  // elements.
  for (size_t i = 0; i < order.size(); ++i) state.lines[i] = lines[static_cast<size_t>(order[i])];
  for (size_t k = 0; k < spare.size(); ++k) state.lines[order.size() + k] = spare[k];
  state.lastElement = static_cast<int32_t>(order.size()) - 1;
  for (size_t i = 0; i < order.size(); ++i) {
    int32_t e = static_cast<int32_t>(i);
    // A line is rewritten only where its references changed, so unchanged lines never risk the
    // too-long failure.
    if (project.field(e, line_field::kBrainParameters) != parameters[i] &&
        !project.setField(e, line_field::kBrainParameters, parameters[i]))
      return "element " + std::to_string(e) + ": its line is too long to renumber its element references";
  }
  reorderCollisions(project.memory(), order);
  return "";
}

}  // namespace

// Matches names without regard to case, or a number of one or two digits below kProjectKindCount.
// "XVisual" gives 13, "07" gives 7, and "123" is refused. At most two digits keeps std::stoi in
// range.
std::optional<int32_t> kindOfName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (size_t k = 0; k < kKindNames.size(); ++k)
    if (kKindNames[k] == lower) return static_cast<int32_t>(k);
  if (isDigits(lower) && lower.size() <= 2) {
    int32_t k = std::stoi(lower);
    if (k < kProjectKindCount) return k;
  }
  return std::nullopt;
}

std::string_view nameOfKind(int32_t kind) {
  return kind >= 0 && kind < kProjectKindCount ? kKindNames[static_cast<size_t>(kind)] : "unknown";
}

std::string kindNames() {
  std::string all;
  for (std::string_view k : kKindNames) {
    if (!all.empty()) all += ", ";
    all += k;
  }
  return all;
}

std::string newElementLine(std::string_view baseDirectory, int32_t kind, std::string_view name) {
  // The "empty" kind has an empty default, so its aspect is the base directory alone.
  std::string aspect = std::string(baseDirectory) + std::string(kDefaultAspects[static_cast<size_t>(kind)]);
  if (kind == static_cast<int32_t>(ProjectKind::Camera)) {
    std::string line = defaultCameraLine(baseDirectory);
    // A camera takes everything after the name from defaultCameraLine; the given name replaces
    // whatever comes before its first '|'.
    return std::string(name) + line.substr(line.find('|'));
  }
  // Kinds read with plain integers write whole numbers, such as 1000 for a scale of one, where the
  // others write 1.000.
  const bool plain = usesPlainIntegers(kind);
  // Fields 1-4, then positions, rotations, velocities and spins with their spreads (5-28).
  std::string line =
      std::string(name) + "|" + aspect + "|" + std::string(baseDirectory) + "sounds/null_.wav|-";
  for (int32_t f = 5; f <= 28; ++f) line += "|0";
  // Credits and spread, element ID 1, radius 1 m, on at start, no boundary value, no brain
  // parameters, the kind, its layout, one animation frame.
  line += plain ? "|0|0|1|0|1|0|0|" : "|0|0|1|1.000|1|0|0|";
  line += std::to_string(kind);
  const bool screenRectangle = kind == static_cast<int32_t>(ProjectKind::Sprite) ||
                               kind == static_cast<int32_t>(ProjectKind::Background) ||
                               kind == static_cast<int32_t>(ProjectKind::Counter);
  // Sprites, backgrounds and counters get a screen rectangle of 0/0/639/479/1x1; every other kind
  // gets 0.
  line += screenRectangle ? "|0/0/639/479/1x1" : "|0";
  line += "|0/1|0|0|0";
  line += plain ? "|1000|1000|1000" : "|1.000|1.000|1.000";
  line += "|0|0|0|0|0|0";
  return line;
}

// Only all-digit values count as references. Values at or past count, or mapped to a negative
// number, are kept as they are. With map {0, 2, 3} and count 3, "1" becomes "2", while "5" and "x"
// stay.
std::string remapElementReferences(std::string_view parameters, const int32_t* map, int32_t count) {
  return mapElementReferences(parameters, [map, count](std::string_view value) -> std::optional<std::string> {
    if (!isDigits(value)) return std::nullopt;
    int32_t index = recordValueOfText(value, FieldUnit::Integer);
    if (index >= count || map[index] < 0) return std::nullopt;
    return std::to_string(map[index]);
  });
}

std::string insertElement(ShellProject& project, std::string_view line, int32_t position) {
  int32_t count = project.elementCount();
  if (count >= kElementCount) return "the project already holds 256 elements";
  if (position < 0 || position > count)
    return "position " + std::to_string(position) + " is outside 0.." + std::to_string(count);
  // Every refusal is checked before the engine is touched, so a refused insert changes nothing.
  if (line.size() > static_cast<size_t>(kEngineStringCapacity)) return "the element line is too long";
  // The engine's insert moves up every reference at or after the position, also those that
  // name no element yet (the default camera names element 2 of a project that has only the
  // camera). Those keep their number here, so that appending elements never changes what an
  // existing brain parameter names.
  std::vector<std::string> before(static_cast<size_t>(count));
  for (int32_t e = 0; e < count; ++e)
    before[static_cast<size_t>(e)] = project.field(e, line_field::kBrainParameters);
  std::vector<std::string> warnings;
  WarningSink warn = [&warnings](std::string_view w) { warnings.emplace_back(w); };
  if (!InsertElementLine(project.memory(), project.strings(), project.state(), line, position, warn))
    return warnings.empty() ? "the element cannot be inserted" : warnings.front();
  // A warning from the engine counts as a failure, even though the line went in.
  if (!warnings.empty()) return warnings.front();
  std::vector<int32_t> map(static_cast<size_t>(count));
  // Old indexes at or after the position move up by one. Inserting at 2 among 4 elements gives
  // 0→0, 1→1, 2→3, 3→4. A value of 4 or more is outside this map, so a reference the engine raised
  // that named no element returns to its old number.
  for (int32_t i = 0; i < count; ++i) map[static_cast<size_t>(i)] = i < position ? i : i + 1;
  for (int32_t e = 0; e < count; ++e) {
    // Old element e now sits at index now, so the remapped text goes to the shifted line.
    int32_t now = e < position ? e : e + 1;
    std::string renumbered = remapElementReferences(before[static_cast<size_t>(e)], map.data(), count);
    if (renumbered != project.field(now, line_field::kBrainParameters) &&
        !project.setField(now, line_field::kBrainParameters, renumbered))
      return "element " + std::to_string(now) + ": its line is too long to renumber its element references";
  }
  return "";
}

std::string removeElement(ShellProject& project, int32_t element) {
  int32_t count = project.elementCount();
  if (count <= 1) return "a project keeps at least one element";
  // A brain parameter that names the element would be left pointing at another one.
  std::string referrers;
  for (int32_t e = 0; e < count; ++e) {
    if (e == element) continue;
    std::string before = project.field(e, line_field::kBrainParameters);
    // Only a reference to the element changes under this map.
    std::vector<int32_t> marking(static_cast<size_t>(count));
    // Maps the element to count, an index no other element has, and every other element to itself.
    // The text therefore changes only when it names the element. With count 4 and element 2, "2"
    // becomes "4" and "1" stays.
    for (int32_t i = 0; i < count; ++i) marking[static_cast<size_t>(i)] = i == element ? count : i;
    if (remapElementReferences(before, marking.data(), count) != before) {
      if (!referrers.empty()) referrers += ", ";
      referrers += std::to_string(e) + " '" + project.field(e, line_field::kName) + "'";
    }
  }
  if (!referrers.empty())
    return "element " + std::to_string(element) + " is named in the brain parameters of element " +
           referrers + "; change those first";
  // Dropping the element from the order makes applyOrder renumber every reference above it down by
  // one.
  std::vector<int32_t> order;
  for (int32_t e = 0; e < count; ++e)
    if (e != element) order.push_back(e);
  return applyOrder(project, order, count);
}

std::string duplicateElement(ShellProject& project, int32_t element, std::string_view name) {
  std::string line = project.line(element);
  std::string brain = project.field(element, line_field::kBrain);
  std::string content;
  // A brain that cannot be read leaves content empty, and that empty text is handed to
  // newWorkingBrain.
  if (readFileBytes(brain, 64u << 20, content) != FileRead::Ok) content.clear();
  std::string problem = insertElement(project, line, element + 1);
  if (!problem.empty()) return problem;
  int32_t copy = element + 1;
  // The copy gets a new working brain file rather than sharing the original's path, so editing one
  // brain leaves the other alone. When no file is made, the copy keeps the original's brain field.
  std::string working = project.newWorkingBrain(content);
  if (!working.empty()) project.setField(copy, line_field::kBrain, working);
  if (!name.empty()) project.setField(copy, line_field::kName, name);
  uint8_t* table = collisionTable(project.memory());
  // The loop runs over the count after the insert and copies the original's row into the copy's
  // row and its column into the copy's column.
  for (int32_t j = 0; j < project.elementCount(); ++j) {
    table[copy * kElementCount + j] = table[element * kElementCount + j];
    table[j * kElementCount + copy] = table[j * kElementCount + element];
  }
  // Inside the loop, the pair at (copy, copy) is taken from (element, copy). This line sets the
  // copy's channel with itself from the original's own.
  table[copy * kElementCount + copy] = table[element * kElementCount + element];
  return "";
}

std::string moveElement(ShellProject& project, int32_t from, int32_t to) {
  int32_t count = project.elementCount();
  if (to < 0 || to >= count)
    return "position " + std::to_string(to) + " is outside 0.." + std::to_string(count - 1);
  std::vector<int32_t> order;
  for (int32_t e = 0; e < count; ++e)
    if (e != from) order.push_back(e);
  // Moving 1 to 3 among 5 elements: without 1 the order is {0, 2, 3, 4}, and inserting 1 at index
  // 3 gives {0, 2, 3, 1, 4}.
  order.insert(order.begin() + to, from);
  return applyOrder(project, order, count);
}

}  // namespace quarn::shell
