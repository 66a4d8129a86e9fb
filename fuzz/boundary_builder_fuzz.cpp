// The boundary builder fed with generated .3ds files: the fuzzer's bytes choose the meshes, their
// vertices (as raw float bits, so NaN, infinities and huge values come too) and faces, and may
// break one chunk length. A model the reader accepts is built into a ground map, which must write
// and read back whole, and every triangle with x-z area must be listed in the cell under its
// first corner when that corner lies on the grid.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "project/boundary_builder.h"
#include "project/ground_map_file.h"
#include "fuzz/fuzz_check.h"

namespace {

using quarn::fuzz::check;

class Input {
 public:
  Input(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  uint8_t byte() { return at_ < n_ ? d_[at_++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
  uint32_t u32() { return static_cast<uint32_t>(u16()) | static_cast<uint32_t>(u16()) << 16; }

 private:
  const uint8_t* d_;
  size_t n_;
  size_t at_ = 0;
};

void put16(std::string& b, uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}
void put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// A chunk around a body; `length` replaces the true length when nonzero.
std::string chunk(uint16_t id, const std::string& body, uint32_t length = 0) {
  std::string b;
  put16(b, id);
  put32(b, length != 0 ? length : static_cast<uint32_t>(body.size() + 6));
  return b + body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  Input in(data, size);
  int meshes = in.byte() % 4;
  int broken = in.byte() % 16;  // which chunk gets a wrong length (most files keep theirs)
  uint32_t brokenLength = in.u32();
  int chunkNumber = 0;
  auto lengthFor = [&]() { return chunkNumber++ == broken ? brokenLength : 0u; };
  std::string objects;
  for (int m = 0; m < meshes; ++m) {
    uint16_t vertices = static_cast<uint16_t>(in.byte() % 24);
    std::string v;
    put16(v, vertices);
    for (int i = 0; i < vertices * 3; ++i) {
      // Small coordinates most of the time, raw float bits now and then.
      uint32_t bits = in.u32();
      float f;
      if ((bits & 0xF) != 0) {
        f = static_cast<float>(static_cast<int16_t>(bits >> 16)) / 64.0f;
        std::memcpy(&bits, &f, 4);
      }
      put32(v, bits);
    }
    uint16_t faces = static_cast<uint16_t>(in.byte() % 32);
    std::string fl;
    put16(fl, faces);
    for (int i = 0; i < faces * 4; ++i) put16(fl, static_cast<uint16_t>(in.byte() % 26));
    std::string mesh =
        chunk(0x4100, chunk(0x4110, v, lengthFor()) + chunk(0x4120, fl, lengthFor()), lengthFor());
    objects += chunk(0x4000, std::string("M") + '\0' + mesh, lengthFor());
  }
  std::string file = chunk(0x4D4D, chunk(0x3D3D, objects, lengthFor()), lengthFor());

  std::optional<Model3ds> model =
      parseModel3ds(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  if (!model) return 0;
  GroundMap map = buildGroundMap(*model, fileChecksum(std::span<const uint8_t>(
                                             reinterpret_cast<const uint8_t*>(file.data()), file.size())));
  std::string bytes = groundMapBytes(map);
  std::optional<GroundMap> back =
      parseGroundMap(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  check(back.has_value());
  check(back->cellTriangles == map.cellTriangles && back->triangles == map.triangles);
  for (int32_t t = 0; t < map.triangleCount(); ++t) {
    const int32_t* v = map.triangle(t);
    double area =
        (double(v[3]) - v[0]) * (double(v[8]) - v[2]) - (double(v[5]) - v[2]) * (double(v[6]) - v[0]);
    int32_t cell = groundCell(map, v[0], v[2]);
    if (area == 0.0 || cell < 0) continue;
    bool listed = false;
    for (uint32_t i = map.cellStart[static_cast<size_t>(cell)];
         i < map.cellStart[static_cast<size_t>(cell) + 1]; ++i)
      listed = listed || map.cellTriangles[i] == t;
    check(listed);
  }
  return 0;
}
