/*
 * Parses .3ds bytes into meshes with a Reader that walks the chunk tree top-down. Each level calls
 * children(), which bounds every chunk inside its parent and records its file offset, so an error
 * message can name the byte where reading stopped. Unknown chunk ids are kept in the list and
 * simply never matched, so they are skipped by their length. The first failure sets
 * Reader::problem and unwinds with false through every caller, and parseModel3ds then returns
 * nothing.
 */
#include "project/model_3ds.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/game_folder_files.h"
#include "project/file_text.h"

namespace quarn {

namespace {

constexpr uint16_t kMainChunk = 0x4D4D;
constexpr uint16_t kEditorChunk = 0x3D3D;
constexpr uint16_t kObjectChunk = 0x4000;
constexpr uint16_t kMeshChunk = 0x4100;
constexpr uint16_t kVertexChunk = 0x4110;
constexpr uint16_t kFaceChunk = 0x4120;
constexpr size_t kChunkHeader = 6;
// 64 MiB cap for readModel3ds.
constexpr size_t kMaxModelBytes = 64u << 20;

uint16_t load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

struct Chunk {
  uint16_t id;
  std::span<const uint8_t> body;  // after the 6-byte header
  // Used only to place error messages.
  size_t offset;                  // of the header, from the start of the file
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> file) : file_(file) {}

  // The chunks inside `area` (which starts at file offset `base`), each checked to lie wholly
  // inside it. False, with the problem noted, when one does not.
  bool children(std::span<const uint8_t> area, size_t base, std::vector<Chunk>& out) {
    // Example: in a 20-byte area, a chunk of length 14 takes bytes 0 to 13, and the next header
    // must then fit in the 6 bytes left.
    size_t at = 0;
    while (at < area.size()) {
      if (area.size() - at < kChunkHeader) return fail("a chunk header is cut short", base + at);
      uint16_t id = load16(area.data() + at);
      uint32_t length = load32(area.data() + at + 2);
      // The lower bound matters as much as the upper one: a length below 6 would give a negative
      // body, and a length of 0 would never advance the loop.
      if (length < kChunkHeader || length > area.size() - at)
        return fail(
            "chunk " + hex(id) + " claims " + std::to_string(length) + " bytes, more than its parent holds",
            base + at);
      out.push_back({id, area.subspan(at + kChunkHeader, length - kChunkHeader), base + at});
      at += length;
    }
    return true;
  }

  bool readMain(Model3ds& model) {
    if (file_.size() < kChunkHeader) return fail("the file is shorter than one chunk", 0);
    if (load16(file_.data()) != kMainChunk)
      return fail("the file does not start with the main chunk 0x4D4D", 0);
    uint32_t length = load32(file_.data() + 2);
    if (length < kChunkHeader || length > file_.size())
      return fail("the main chunk claims " + std::to_string(length) + " bytes of a " +
                      std::to_string(file_.size()) + "-byte file",
                  0);
    // Bytes after the main chunk are not part of the model.
    Chunk main{kMainChunk, file_.subspan(kChunkHeader, length - kChunkHeader), 0};
    std::vector<Chunk> sections;
    // The body starts at file offset 6; sections other than the editor chunk are ignored.
    if (!children(main.body, kChunkHeader, sections)) return false;
    for (const Chunk& c : sections) {
      if (c.id == kEditorChunk && !readEditor(c, model)) return false;
    }
    return true;
  }

  std::string problem;

 private:
  bool readEditor(const Chunk& editor, Model3ds& model) {
    std::vector<Chunk> chunks;
    if (!children(editor.body, editor.offset + kChunkHeader, chunks)) return false;
    for (const Chunk& c : chunks) {
      if (c.id == kObjectChunk && !readObject(c, model)) return false;
    }
    return true;
  }

  bool readObject(const Chunk& object, Model3ds& model) {
    // The name runs to the first NUL inside the body. Because that NUL was found inside the body,
    // start is at most its size, so the subspan below stays valid.
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(object.body.data(), 0, object.body.size()));
    if (end == nullptr) return fail("an object's name is not terminated inside its chunk", object.offset);
    size_t nameBytes = static_cast<size_t>(end - object.body.data());
    std::string name(reinterpret_cast<const char*>(object.body.data()), nameBytes);
    std::vector<Chunk> chunks;
    size_t start = nameBytes + 1;
    if (!children(object.body.subspan(start), object.offset + kChunkHeader + start, chunks)) return false;
    for (const Chunk& c : chunks) {
      if (c.id != kMeshChunk) continue;
      Mesh3ds mesh;
      mesh.name = name;
      // Each mesh chunk becomes its own Mesh3ds, carrying the object's name.
      if (!readMesh(c, mesh)) return false;
      model.meshes.push_back(std::move(mesh));
    }
    return true;
  }

  bool readMesh(const Chunk& meshChunk, Mesh3ds& mesh) {
    std::vector<Chunk> chunks;
    if (!children(meshChunk.body, meshChunk.offset + kChunkHeader, chunks)) return false;
    bool haveVertices = false, haveFaces = false;
    for (const Chunk& c : chunks) {
      if (c.id == kVertexChunk) {
        if (haveVertices) return fail("a mesh has two vertex lists", c.offset);
        haveVertices = true;
        if (!readVertices(c, mesh)) return false;
      } else if (c.id == kFaceChunk) {
        if (haveFaces) return fail("a mesh has two face lists", c.offset);
        haveFaces = true;
        if (!readFaces(c, mesh)) return false;
      }
    }
    // Indices are checked only after the whole mesh has been read, because the face list may come
    // before the vertex list.
    for (const Face3ds& f : mesh.faces) {
      for (uint16_t v : f.v) {
        if (v >= mesh.vertices.size())
          return fail("a face of \"" + mesh.name + "\" names vertex " + std::to_string(v) + " of " +
                          std::to_string(mesh.vertices.size()),
                      meshChunk.offset);
      }
    }
    return true;
  }

  bool readVertices(const Chunk& c, Mesh3ds& mesh) {
    if (c.body.size() < 2) return fail("a vertex list has no count", c.offset);
    size_t count = load16(c.body.data());
    // The count is 16-bit, so count * 12 is at most 786420 and cannot overflow.
    if (c.body.size() - 2 < count * 12)
      return fail("a vertex list holds fewer vertices than it counts", c.offset);
    mesh.vertices.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* p = c.body.data() + 2 + i * 12;
      int32_t v[3];
      for (int k = 0; k < 3; ++k) {
        float f = std::bit_cast<float>(load32(p + 4 * k));
        // Converts to thousandths: 1.25 becomes 1250. The limit keeps every value well inside
        // int32_t before lround.
        double t = static_cast<double>(f) * 1000.0;
        if (!std::isfinite(t) || std::fabs(t) > kMaxModelThousandths)
          return fail("a vertex coordinate is not a number or too large", c.offset);
        v[k] = static_cast<int32_t>(std::lround(t));
      }
      mesh.vertices.push_back({v[0], v[1], v[2]});
    }
    return true;
  }

  bool readFaces(const Chunk& c, Mesh3ds& mesh) {
    if (c.body.size() < 2) return fail("a face list has no count", c.offset);
    size_t count = load16(c.body.data());
    // Each face takes 8 bytes: three 16-bit vertex indices, then the flags word.
    if (c.body.size() - 2 < count * 8) return fail("a face list holds fewer faces than it counts", c.offset);
    mesh.faces.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* p = c.body.data() + 2 + i * 8;
      mesh.faces.push_back({{load16(p), load16(p + 2), load16(p + 4)}, load16(p + 6)});
    }
    return true;  // the chunks after the faces (materials, smoothing groups) are not needed
  }

  bool fail(const std::string& what, size_t offset) {
    // Only the latest failure is kept; callers stop at the first one, so that is also the only
    // failure.
    problem = what + " (at byte " + std::to_string(offset) + ")";
    return false;
  }

  static std::string hex(uint16_t id) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s = "0x";
    // Four digits, most significant first; 0x4110 gives "0x4110".
    for (int shift = 12; shift >= 0; shift -= 4) s += kDigits[(id >> shift) & 0xF];
    return s;
  }

  std::span<const uint8_t> file_;
};

}  // namespace

std::optional<Model3ds> parseModel3ds(std::span<const uint8_t> bytes, std::string* problem) {
  Reader reader(bytes);
  Model3ds model;
  if (!reader.readMain(model)) {
    // problem is written only on failure, so a success leaves the caller's string untouched.
    if (problem != nullptr) *problem = reader.problem;
    return std::nullopt;
  }
  return model;
}

std::optional<Model3ds> readModel3ds(std::string_view path, std::string* problem) {
  std::string bytes;
  FileRead read = readStoredFile(path, kMaxModelBytes, bytes);
  if (read != FileRead::Ok) {
    if (problem != nullptr)
      *problem = read == FileRead::Missing    ? "the file is missing"
                 : read == FileRead::TooLarge ? "the file is too large"
                                              : "the file cannot be read";
    return std::nullopt;
  }
  return parseModel3ds({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, problem);
}

}  // namespace quarn
