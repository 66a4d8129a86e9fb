/*
 * Reads, checks, sums and writes ground map files in the layout described in ground_map_file.h.
 * parseGroundMap fills the header words, the flat triangle words and a compressed cell index:
 * cellStart[c] to cellStart[c + 1] is cell c's slice of cellTriangles, which holds triangle
 * numbers rather than byte offsets. groundMapBytes turns that form back into bytes, laying the
 * lists out after the grid in cell order. The two checksum readers and readGroundMap share one
 * size cap on whole-file reads.
 */
#include "project/ground_map_file.h"

#include <cstring>

#include "core/game_folder_files.h"
#include "project/file_text.h"
#include "world/element_kinds.h"

namespace quarn {

namespace {

// 256 MiB; a larger file reads as TooLarge, which readGroundMap reports and both checksum readers
// turn into 0.
constexpr size_t kMaxGroundMapBytes = 256u << 20;

uint32_t load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void store32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// Keeps every refusal to one line; the reason is stored only when the caller asked for it.
std::optional<GroundMap> refuse(std::string* problem, const std::string& why) {
  if (problem != nullptr) *problem = why;
  return std::nullopt;
}

std::span<const uint8_t> asBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

uint32_t fileChecksum(std::span<const uint8_t> bytes) {
  uint32_t sum = 0;
  // A trailing one to three bytes are skipped because the loop needs four whole bytes; the sum
  // wraps at 32 bits.
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) sum += load32(bytes.data() + i);
  return sum;
}

uint32_t fileChecksum(std::string_view path) {
  std::string bytes;
  if (readStoredFile(path, kMaxGroundMapBytes, bytes) != FileRead::Ok) return 0;
  return fileChecksum(asBytes(bytes));
}

std::optional<GroundMap> parseGroundMap(std::span<const uint8_t> bytes, std::string* problem) {
  if (bytes.size() < kGroundMapHeaderBytes) return refuse(problem, "shorter than its 64-byte header");
  GroundMap map;
  for (int32_t w = 0; w < kGroundMapHeaderWords; ++w)
    map.header[static_cast<size_t>(w)] = load32(bytes.data() + 4 * w);
  if (map.header[0] != kTagBoundary) return refuse(problem, "not a ground map (its kind tag is not .m3d)");
  auto extent = static_cast<int32_t>(map.header[kGroundMapExtentWord]);
  if (extent < 0) return refuse(problem, "its grid extent is negative");
  map.extent = extent;
  // Words 1 and 2 are addresses from the build, so only their difference counts. If word 2 is
  // below word 1 the subtraction wraps to a huge value, which the end-of-file check below refuses.
  uint32_t triangleBytes = map.header[2] - map.header[1];
  if (triangleBytes % kGroundTriangleBytes != 0)
    return refuse(problem, "its triangle block is not a whole number of triangles");
  std::span<const uint8_t> data = bytes.subspan(kGroundMapHeaderBytes);
  // Written as two comparisons so that nothing can overflow: the triangles must fit, and the
  // 16384-word grid must fit in the bytes left after them.
  if (triangleBytes > data.size() || data.size() - triangleBytes < kGroundGridBytes)
    return refuse(problem, "its triangle block and grid reach past the end of the file");
  // The block is kept as words, nine per triangle; for example, 72 bytes become 18 words, which is
  // two triangles.
  map.triangles.resize(triangleBytes / 4);
  for (size_t i = 0; i < map.triangles.size(); ++i)
    map.triangles[i] = static_cast<int32_t>(load32(data.data() + 4 * i));
  const uint8_t* grid = data.data() + triangleBytes;
  // Every list of a built map has bytes of its own, so all lists together never claim more words
  // than the file holds. Lists sharing or overlapping bytes could otherwise make a small file
  // claim billions of entries.
  const size_t entryRoom = data.size() / 4;
  size_t entries = 0;
  for (int32_t cell = 0; cell < kGroundCells; ++cell) {
    uint32_t offset = load32(grid + 4 * cell);
    map.cellStart[static_cast<size_t>(cell)] = static_cast<uint32_t>(map.cellTriangles.size());
    if (offset == 0) continue;
    // An offset counts from the triangle block, not from the file start; it must be word-aligned
    // and leave room for its count word.
    if (offset % 4 != 0 || offset > data.size() || data.size() - offset < 4)
      return refuse(problem, "cell " + std::to_string(cell) + " points outside the file");
    uint32_t count = load32(data.data() + offset);
    // Compares against the words left after the count word, so count * 4 is never computed and
    // cannot overflow.
    if ((data.size() - offset - 4) / 4 < count)
      return refuse(problem,
                    "the list of cell " + std::to_string(cell) + " reaches past the end of the file");
    // Each list costs its count word plus its entries.
    entries += 1 + static_cast<size_t>(count);
    if (entries > entryRoom)
      return refuse(problem, "its cell lists claim more entries than the file holds (lists share bytes)");
    for (uint32_t k = 0; k < count; ++k) {
      uint32_t t = load32(data.data() + offset + 4 + 4 * k);
      // Entries are byte offsets into the triangle block; 36 becomes triangle 1. An offset that is
      // not a multiple of 36, or lies past the block, is refused.
      if (t % kGroundTriangleBytes != 0 || t >= triangleBytes)
        return refuse(problem, "the list of cell " + std::to_string(cell) + " names no triangle");
      map.cellTriangles.push_back(static_cast<int32_t>(t / kGroundTriangleBytes));
    }
  }
  // The closing entry makes cellStart[c + 1] valid for the last cell as well.
  map.cellStart[kGroundCells] = static_cast<uint32_t>(map.cellTriangles.size());
  listUprightTriangles(map);
  return map;
}

std::optional<GroundMap> readGroundMap(std::string_view path, std::string* problem) {
  std::string bytes;
  FileRead read = readStoredFile(path, kMaxGroundMapBytes, bytes);
  if (read != FileRead::Ok)
    return refuse(problem, read == FileRead::Missing    ? "missing"
                           : read == FileRead::TooLarge ? "too large"
                                                        : "unreadable");
  return parseGroundMap(asBytes(bytes), problem);
}

uint32_t storedSourceChecksum(std::string_view path) {
  std::string bytes;
  if (readStoredFile(path, kMaxGroundMapBytes, bytes) != FileRead::Ok || bytes.size() < kGroundMapHeaderBytes)
    return 0;
  // Only the header is needed, but the whole file is read under the same cap; a missing, too large
  // or unreadable file also gives 0.
  return load32(reinterpret_cast<const uint8_t*>(bytes.data()) + 4 * kGroundMapChecksumWord);
}

std::string groundMapBytes(const GroundMap& map) {
  uint32_t triangleBytes = static_cast<uint32_t>(map.triangles.size() * 4);
  std::string out;
  out.reserve(kGroundMapHeaderBytes + triangleBytes + kGroundGridBytes + map.cellTriangles.size() * 4 +
              kGroundCells * 4);
  for (int32_t w = 0; w < kGroundMapHeaderWords; ++w) {
    uint32_t v = map.header[static_cast<size_t>(w)];
    // Words 0, 1, 2 and the extent word are rebuilt from the map. The other words, the checksum
    // among them, are copied as they are.
    if (w == 0) v = kTagBoundary;
    if (w == 1) v = 0;
    if (w == 2) v = triangleBytes;
    if (w == kGroundMapExtentWord) v = static_cast<uint32_t>(map.extent);
    store32(out, v);
  }
  for (int32_t v : map.triangles) store32(out, static_cast<uint32_t>(v));
  // Lists follow the grid, in cell order.
  uint32_t next = triangleBytes + kGroundGridBytes;
  for (int32_t cell = 0; cell < kGroundCells; ++cell) {
    uint32_t n = map.cellStart[static_cast<size_t>(cell) + 1] - map.cellStart[static_cast<size_t>(cell)];
    // A cell with no triangles gets 0, never an offset, so parseGroundMap treats it as empty.
    store32(out, n == 0 ? 0 : next);
    if (n != 0) next += 4 + 4 * n;
  }
  for (int32_t cell = 0; cell < kGroundCells; ++cell) {
    uint32_t from = map.cellStart[static_cast<size_t>(cell)],
             to = map.cellStart[static_cast<size_t>(cell) + 1];
    if (from == to) continue;
    store32(out, to - from);
    for (uint32_t i = from; i < to; ++i)
      store32(out, static_cast<uint32_t>(map.cellTriangles[i]) * kGroundTriangleBytes);
  }
  return out;
}

GroundMap emptyGroundMap() {
  GroundMap map;
  // Only the kind tag is set here; parseGroundMap would accept this header, and groundMapBytes
  // writes the tag in any case.
  map.header[0] = kTagBoundary;
  return map;
}

}  // namespace quarn
