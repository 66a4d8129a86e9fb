/*
 * Moves the engine's 256 x 256 collision channel table between engine memory and a .col file, with
 * the project's view settings stored as little-endian words from offset 65036 onwards.
 * readCollisionFile copies a full-size file straight into the table and then pulls the view words
 * back out of it. collisionFileBytes does the reverse, after clearing cells beyond the last
 * element. insertCollisionRow shifts the table in place to open one row and one column. kViewWords
 * ties each offset to a ProjectViewSettings member, so that loading and saving walk the same list.
 */
#include "project/collision_file.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "project/file_text.h"

namespace quarn {

namespace {

// Entry (row i, column j) lies at byte i * 256 + j.
constexpr int32_t kSide = 256;
// Beyond this many metres the distance no longer fits a 32-bit scene length.
constexpr int32_t kMaxSceneDistance = INT32_MAX / 512000;

struct ViewWord {
  int32_t offset;
  int32_t ProjectViewSettings::*field;
};
// Offset 65052, between the hood type and the view field, is in neither direction mapped to a
// setting; saving writes it as 0.
constexpr ViewWord kViewWords[] = {
    {65036, &ProjectViewSettings::sceneDistance}, {65040, &ProjectViewSettings::hoodTop},
    {65044, &ProjectViewSettings::hoodBottom},    {65048, &ProjectViewSettings::hoodType},
    {65056, &ProjectViewSettings::viewField},
};

// Assembled byte by byte, so the value is the same on any host byte order.
int32_t loadWord(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

void storeWord(uint8_t* p, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The hood bottom is checked after the top is corrected, so it is compared against the new top: a
// top of 500 becomes 0, and a bottom of 0 then becomes 479. The bottom and the view field are
// reset without a warning.
void sanitise(ProjectViewSettings& view, const WarningSink& warn) {
  if (view.sceneDistance < 0 || view.sceneDistance > kMaxSceneDistance) {
    warnTo(warn,
           "collision file: scene distance " + std::to_string(view.sceneDistance) + " out of range; 30 used");
    view.sceneDistance = 30;
  }
  if (view.hoodTop < 0 || view.hoodTop > 479) {
    warnTo(warn, "collision file: hood band top " + std::to_string(view.hoodTop) + " out of range; 0 used");
    view.hoodTop = 0;
  }
  if (view.hoodBottom <= view.hoodTop || view.hoodBottom > 479) view.hoodBottom = 479;
  if (view.hoodType < 0 || view.hoodType > 4) {
    warnTo(warn, "collision file: hood type " + std::to_string(view.hoodType) + " out of range; 0 used");
    view.hoodType = 0;
  }
  if (view.viewField < 1 || view.viewField > 100) view.viewField = 100;
}

}  // namespace

uint8_t* collisionTable(const EngineMemory& memory) { return memory.base(Arena::CollisionChannels); }

std::string collisionFilePath(std::string_view projectPath) {
  std::string path(projectPath.substr(0, projectPath.size() >= 3 ? projectPath.size() - 3 : 0));
  return path + "col";
}

bool readCollisionFile(const EngineMemory& memory, std::string_view path, ProjectViewSettings& view,
                       const WarningSink& warn) {
  std::string bytes;
  // Read a little more than a table so that an over-long file is recognised, not refused.
  FileRead r = readFileBytes(path, 1 << 24, bytes);
  // With no file, the table and the view settings are left exactly as they were.
  if (r == FileRead::Missing) return false;
  if (r != FileRead::Ok) {
    warnTo(warn, "collision file " + std::string(path) + " cannot be read; channels and view settings kept");
    return false;
  }
  uint8_t* table = collisionTable(memory);
  if (bytes.size() != static_cast<size_t>(kCollisionTableBytes)) {
    // A cut or padded table cannot say which pairs it meant: no channel is kept, so nothing
    // collides by accident, and the view settings keep their values.
    std::memset(table, 0, kCollisionTableBytes);
    warnTo(warn, "collision file " + std::string(path) + " holds " + std::to_string(bytes.size()) +
                     " bytes instead of 65536; the default table (no channels) is used");
    return true;
  }
  std::memcpy(table, bytes.data(), kCollisionTableBytes);
  // The view words are read from the table just filled, so the file's values pass through the
  // table on their way to `view`.
  for (const ViewWord& w : kViewWords) view.*w.field = loadWord(table + w.offset);
  sanitise(view, warn);
  return true;
}

std::string collisionFileBytes(const EngineMemory& memory, int32_t lastElement,
                               const ProjectViewSettings& view) {
  uint8_t* table = collisionTable(memory);
  // The first index past the last element; only entries with both row and column at or beyond it
  // are cleared. With lastElement 9, entry (3, 50) survives while (20, 50) is zeroed; with
  // lastElement 255 or more, nothing is cleared.
  int32_t first = std::max(lastElement + 1, 0);
  for (int32_t i = first; i < kSide; ++i)
    std::memset(table + i * kSide + first, 0, static_cast<size_t>(kSide - first));
  // Stored after the clearing, which can cover these offsets when first is 12 or less; this writes
  // into engine memory itself, not just into the returned copy.
  for (const ViewWord& w : kViewWords) storeWord(table + w.offset, view.*w.field);
  storeWord(table + 65052, 0);
  return std::string(reinterpret_cast<const char*>(table), kCollisionTableBytes);
}

void insertCollisionRow(const EngineMemory& memory, int32_t position) {
  uint8_t* table = collisionTable(memory);
  // A position outside 0..255 leaves the table unchanged.
  if (position < 0 || position >= kSide) return;
  // From the far corner backwards, every source lies at or before its destination and has
  // not been overwritten yet.
  for (int32_t i = kSide - 1; i >= 0; --i) {
    for (int32_t j = kSide - 1; j >= 0; --j) {
      uint8_t v = 0;
      // For position 3, the new entry (5, 7) takes the old (4, 6), (2, 2) keeps its value, and
      // every entry in row 3 or column 3 becomes 0; the old row 255 and column 255 are lost.
      if (i != position && j != position) v = table[(i - (i > position)) * kSide + (j - (j > position))];
      table[i * kSide + j] = v;
    }
  }
}

}  // namespace quarn
