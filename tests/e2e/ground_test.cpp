// Collisions and ground on the real binary: a test run prepares the boundaries' ground maps from
// their .3ds models once, rebuilds a map only when its model changes, and the brains see the
// collision pass and the ground of the last boundary.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// An element line: name, aspect, position y (metres), radius (metres), element id, start flags,
// kind.
std::string line(const std::string& name, const std::string& aspect, const std::string& x,
                 const std::string& y, const std::string& radius, int id, int flags, int kind) {
  std::string l = name + "|" + aspect + "|./sounds/null_.wav|-|" + x + "|" + y + "|0";
  for (int f = 8; f <= 30; ++f) l += "|0";
  l += "|" + std::to_string(id) + "|" + radius + "|" + std::to_string(flags) + "|0|0|" +
       std::to_string(kind) + "|0|0/1|0|0|0|1.000|1.000|1.000|0|0|0|0\r\n";
  return l;
}

// The bytes of a .3ds file of one object: vertices in the file's axes (z up, metres) and faces
// as vertex indices.
std::string modelBytes(const std::vector<std::array<float, 3>>& vertexList,
                       const std::vector<std::array<uint16_t, 3>>& faceList) {
  std::string b;
  auto u16 = [&b](uint16_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
  };
  auto u32 = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto f32 = [&u32](float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    u32(v);
  };
  const auto nv = static_cast<uint32_t>(vertexList.size()), nf = static_cast<uint32_t>(faceList.size());
  const uint32_t vertices = 6 + 2 + nv * 12, faces = 6 + 2 + nf * 8, mesh = 6 + vertices + faces,
                 object = 6 + 2 + mesh, editor = 6 + object, main = 6 + editor;
  u16(0x4D4D);
  u32(main);
  u16(0x3D3D);
  u32(editor);
  u16(0x4000);
  u32(object);
  b += "F";
  b += '\0';
  u16(0x4100);
  u32(mesh);
  u16(0x4110);
  u32(vertices);
  u16(static_cast<uint16_t>(nv));
  for (const auto& v : vertexList)
    for (float f : v) f32(f);
  u16(0x4120);
  u32(faces);
  u16(static_cast<uint16_t>(nf));
  for (const auto& f : faceList) {
    for (uint16_t v : f) u16(v);
    u16(0);
  }
  return b;
}

// A .3ds model of level squares of side 20 m at the given heights (metres).
std::string floorsModel(const std::vector<float>& heights) {
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<uint16_t, 3>> faces;
  for (float h : heights) {
    auto v = static_cast<uint16_t>(vertices.size());
    for (auto [x, y] : {std::pair{-10.0f, -10.0f}, {-10.0f, 10.0f}, {10.0f, -10.0f}, {10.0f, 10.0f}})
      vertices.push_back({x, y, h});
    faces.push_back({v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2)});
    faces.push_back(
        {static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 3)});
  }
  return modelBytes(vertices, faces);
}

uint32_t headerWord(const fs::path& p, int word) {
  std::string b = test::readFile(p);
  if (b.size() < 64) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(b[static_cast<size_t>(4 * word + i)])) << (8 * i);
  return v;
}

uint32_t checksum(const std::string& b) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 4 <= b.size(); i += 4) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
      v |= static_cast<uint32_t>(static_cast<uint8_t>(b[i + static_cast<size_t>(k)])) << (8 * k);
    sum += v;
  }
  return sum;
}

// A five-step test run of the studio in `dir` on one brain back end; its dump.
nlohmann::json testRun(const fs::path& dir, const char* backEnd) {
  test::ProcessResult r = test::runProgram(dir / "quarn", dir, {},
                                           {{"QUARN_DUMP", (dir / "dump.json").string()},
                                            {"QUARN_LOG", (dir / "run.log").string()},
                                            {"QUARN_BRAIN_BACKEND", backEnd},
                                            {"QUARN_FAST", "1"},
                                            {"QUARN_STEPS", "5"}},
                                           60, true);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  return nlohmann::json::parse(test::readFile(dir / "dump.json"));
}

class GroundRun : public ::testing::Test {
 protected:
  GroundRun() {
    test::copyStudio(dir.path());
    fs::create_directories(dir / "projects");
    fs::create_directories(dir / "grndmaps");
    fs::copy_file(test::testdataDir() / "3ds" / "fels.3ds", dir / "grndmaps" / "rock.3ds");
    test::writeFile(dir / "grndmaps" / "floors.3ds", floorsModel({0.0f, 3.0f}));
    const std::string brain =
        "var g\r\nvar a\r\nvar c\r\ng = ground_level(element)\r\na = agl(element)\r\n"
        "c = collision(element, -1)\r\n";
    std::string project =
        ";Ground\r\n4\r\n" + line("Walker", "./visuals/default_.v3d", "0", "2.9", "0.2", 1, 129, 11) +
        line("Other", "./visuals/default_.v3d", "0.1", "2.9", "0.2", 4, 129, 11) +
        line("Rock", "./grndmaps/rock.m3d", "0", "0", "1", 0, 1, 12) +
        line("Floors", "./grndmaps/floors.m3d", "0", "0", "1", 0, 1, 12) + "|0|\r\n@0\r\n" + brain;
    test::writeFile(dir / "projects/ground.prj", project);
    std::string channels(65536, '\0');
    channels[1] = 1;  // Walker and Other on channel 1
    test::writeFile(dir / "projects/ground.col", channels);
    test::writeFile(dir / "runmode.ini", "./projects/ground.prj\r\n1\r\n0\r\n");
  }

  nlohmann::json run(const char* backEnd = "x64") { return testRun(dir.path(), backEnd); }

  test::ScratchDir dir;
};

// Whether the run showed the notice of building the map of this model (the path the run holds,
// "./" standing for the program folder).
bool initialised(const nlohmann::json& dump, const fs::path& model) {
  const std::string notice = "Initializing boundary element " + model.string() +
                             "|This is a once-and-for-all operation, please wait...";
  for (const auto& m : dump["messages"])
    if (m.is_string() && m.get<std::string>() == notice) return true;
  return false;
}

// The first run on one brain back end, the second on the other.
TEST_F(GroundRun, BuildsTheMapsOnceAndTheBrainsStandOnTheNearestFloor) {
  nlohmann::json dump = run("interp");
  EXPECT_TRUE(initialised(dump, dir / "grndmaps" / "rock.3ds")) << dump["messages"].dump();
  EXPECT_TRUE(initialised(dump, dir / "grndmaps" / "floors.3ds"));
  const auto& walker = dump["elements"][0]["words"];
  EXPECT_EQ(walker[255], 3000 * 512)
      << dump["messages"].dump();  // the floor 100 mm above, not the one 2900 below
  EXPECT_EQ(walker[254], -100 * 512);
  EXPECT_EQ(walker[253], 4) << "Walker touches Other";

  const fs::path rock = dir / "grndmaps" / "rock.m3d", floors = dir / "grndmaps" / "floors.m3d";
  ASSERT_TRUE(fs::exists(rock));
  ASSERT_TRUE(fs::exists(floors));
  EXPECT_EQ(headerWord(rock, 4), checksum(test::readFile(dir / "grndmaps" / "rock.3ds")));
  EXPECT_GT(headerWord(rock, 3), 0u) << "the real model has an extent";
  const std::string rockMap = test::readFile(rock);
  const fs::file_time_type rockTime = fs::last_write_time(rock);

  // An unchanged model keeps its map; a changed one is rebuilt.
  std::string changed = floorsModel({0.0f, 2.5f});
  test::writeFile(dir / "grndmaps" / "floors.3ds", changed);
  dump = run("x64");
  EXPECT_FALSE(initialised(dump, dir / "grndmaps" / "rock.3ds")) << dump["messages"].dump();
  EXPECT_TRUE(initialised(dump, dir / "grndmaps" / "floors.3ds"));
  EXPECT_EQ(fs::last_write_time(rock), rockTime);
  EXPECT_EQ(test::readFile(rock), rockMap);
  EXPECT_EQ(headerWord(floors, 4), checksum(changed));
  EXPECT_EQ(dump["elements"][0]["words"][255], 2500 * 512)
      << "the floor at 2.5 m lies 400 mm below, within the radius";
}

TEST_F(GroundRun, ADamagedMapWithoutItsModelGivesWayToTheDefaultMap) {
  run();
  // The default map becomes the two floors, so that its use shows in the answer.
  fs::copy_file(dir / "grndmaps" / "floors.m3d", dir / "grndmaps" / "default_.m3d",
                fs::copy_options::overwrite_existing);
  fs::remove(dir / "grndmaps" / "floors.3ds");
  std::string map = test::readFile(dir / "grndmaps" / "floors.m3d");
  map.resize(map.size() - 100);  // the cell lists now reach past the end
  test::writeFile(dir / "grndmaps" / "floors.m3d", map);
  fs::remove(dir / "run.log");
  nlohmann::json dump = run();
  EXPECT_EQ(dump["elements"][0]["words"][255], 3000 * 512) << dump["messages"].dump();
  EXPECT_EQ(test::readFile(dir / "grndmaps" / "floors.m3d"), map) << "a refused map is left as it was";
  const std::string log = test::readFile(dir / "run.log");
  EXPECT_NE(log.find("floors.m3d: "), std::string::npos) << log;
  EXPECT_NE(log.find("grndmaps/default_.m3d is used"), std::string::npos) << log;

  // A damaged default map too: the boundary has no ground.
  test::writeFile(dir / "grndmaps" / "default_.m3d", map);
  dump = run();
  EXPECT_EQ(dump["elements"][0]["words"][255], 0) << dump["messages"].dump();
}

// A terrain of 2 x 2 cells of 10 m (file x and y -10..10) cut along alternating diagonals, its
// height rising 0.1 m for each metre of x from 2 m at the origin.
std::string hillModel() {
  std::vector<std::array<float, 3>> vertices;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      float x = -10.0f + 10.0f * static_cast<float>(i);
      vertices.push_back({x, -10.0f + 10.0f * static_cast<float>(j), 2.0f + 0.1f * x});
    }
  std::vector<std::array<uint16_t, 3>> faces;
  for (uint16_t j = 0; j < 2; ++j)
    for (uint16_t i = 0; i < 2; ++i) {
      auto p = [](uint16_t a, uint16_t b) { return static_cast<uint16_t>(b * 3 + a); };
      if ((i + j) % 2 == 0) {
        faces.push_back({p(i, j), p(i + 1, j), p(i + 1, j + 1)});
        faces.push_back({p(i, j), p(i + 1, j + 1), p(i, j + 1)});
      } else {
        faces.push_back({p(i, j), p(i + 1, j), p(i, j + 1)});
        faces.push_back({p(i + 1, j), p(i + 1, j + 1), p(i, j + 1)});
      }
    }
  return modelBytes(vertices, faces);
}

// A project without boundary whose 3D shape is the ground: a walker 5 m along x reads the
// ground under it, on each brain back end.
class ShapeGroundRun : public ::testing::Test {
 protected:
  ShapeGroundRun() {
    test::copyStudio(dir.path());
    fs::create_directories(dir / "projects");
    fs::create_directories(dir / "3dshapes");
    fs::copy_file(test::testdataDir() / "3ds" / "fels.3ds", dir / "3dshapes" / "rock.3ds");
    test::writeFile(dir / "3dshapes" / "hill.3ds", hillModel());
    test::writeFile(dir / "grndmaps" / "floors.3ds", floorsModel({0.0f, 3.0f}));
    test::writeFile(dir / "runmode.ini", "./projects/shape.prj\r\n1\r\n0\r\n");
  }

  // The project's elements after the walker, each a whole line.
  nlohmann::json run(const std::string& others, int count, const char* backEnd) {
    const std::string brain = "var g\r\nvar c\r\ng = ground_level(element)\r\nc = ground_color(element)\r\n";
    test::writeFile(dir / "projects/shape.prj",
                    ";Shape\r\n" + std::to_string(count) + "\r\n" +
                        line("Walker", "./visuals/default_.v3d", "5", "2.9", "0.2", 1, 129, 11) + others +
                        "|0|\r\n@0\r\n" + brain);
    fs::remove(dir / "run.log");
    return testRun(dir.path(), backEnd);
  }

  std::string log() { return fs::exists(dir / "run.log") ? test::readFile(dir / "run.log") : ""; }

  test::ScratchDir dir;
};

TEST_F(ShapeGroundRun, TheLastShapeIsTheGroundUnlessABoundaryIs) {
  const std::string hill = line("Hill", "./3dshapes/hill.3ds", "0", "0", "1", 0, 1, 1);
  const std::string rock = line("Rock", "./3dshapes/rock.3ds", "0", "0", "1", 0, 1, 1);
  const std::string floors = line("Floors", "./grndmaps/floors.m3d", "0", "0", "1", 0, 1, 12);
  struct Case {
    const char* what;
    std::string others;
    int count;
    int32_t ground;  // millimetres
    int32_t colour;
    const char* logged;  // in the run's log; "" for nothing about shapes
  };
  const Case cases[] = {
      {"the hill at 2 m + 0.1 x", hill, 2, 2500, 0xFFFFFF, ""},
      {"the real rock model is no grid: no ground, the run goes on", hill + rock, 3, 0, 0,
       "3D shape element 2 (Rock) gives no ground"},
      {"a boundary answers, not the shape", hill + floors, 3, 3000, 0, ""},
  };
  for (const char* backEnd : {"interp", "x64"})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(backEnd) + ": " + c.what);
      nlohmann::json dump = run(c.others, c.count, backEnd);
      const auto& walker = dump["elements"][0]["words"];
      const int64_t error = walker[255].get<int64_t>() - int64_t{c.ground} * 512;
      EXPECT_LE(std::abs(error), 512) << "within a millimetre; " << walker[255] << "\n" << log();
      EXPECT_EQ(walker[254], c.colour);
      const std::string text = log();
      if (*c.logged != 0)
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
      else
        EXPECT_EQ(text.find("gives no ground"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace quarn
