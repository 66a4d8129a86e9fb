// Visuals drawn by the real binary headless: a part in each texture mode and each quality, and
// the third-party .3ds and .x models (the damaged ones as their substitute, named in the log).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/scene_run.h"

namespace quarn {
namespace {

using namespace test::scene;

constexpr std::array<int, 3> kRed{255, 0, 0};
constexpr std::array<int, 3> kGreen{0, 255, 0};
constexpr std::array<int, 3> kOrange{255, 128, 0};

// A 64 x 64 picture, its left half red and its right half green.
std::string halvesPpm() {
  std::string ppm = "P6\n64 64\n255\n";
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      for (int v : (x < 32 ? kRed : kGreen)) ppm += static_cast<char>(v);
  return ppm;
}

// A visual file of one part: the studio's 1 m cube in orange with the halves picture, 64
// texture pixels a metre (the cube's width is the picture's) and every view's anchor in the
// picture's middle.
std::string partLine(int mode, int quality, int wrapDirection = 1) {
  std::string line = "1|./images/halves.ppm|./visuals/default_.3ds|" + std::to_string(mode) + "|" +
                     std::to_string(quality) + "|0|0|0|0|0|0|6400|";
  for (int i = 0; i < 12; ++i) line += "32|";
  return line + "255|128|0|0|" + std::to_string(wrapDirection) + "|./visuals/default_.3ds|0\r\n";
}

Element visual(const std::string& file, const std::string& x, const std::string& y) {
  Element e{"Part", 11, {x, y, "0"}};
  e.aspect = "./visuals/" + file;
  return e;
}

bool near(const std::array<int, 3>& a, const std::array<int, 3>& b) { return nearColour(a, b, 24); }

// Screen x and y of a point on the cubes' front faces (z = -0.5 m, 4.5 m from the camera):
// 75.9 pixels a metre.
int screenX(double x) { return static_cast<int>(320 + x * 75.9); }
int screenY(double y) { return static_cast<int>(240 - y * 75.9); }

TEST(SceneVisuals, EachTextureModeAndQualityShowsWhatItMust) {
  // Upper row, unlit so that colours come out as they are: colour only, six views, a flat
  // projection from the far side (+z), a cylindrical wrap. Lower row, colour only: wireframe,
  // unlit, flat, Gouraud. A point light in front, left of the lower row's right end.
  struct Part {
    const char* file;
    int mode, quality, wrap;
    double x, y;
  } parts[] = {
      {"colour.v3d", 0, 1, 1, -3, 1.2},  {"six.v3d", 1, 1, 1, -1, 1.2},     {"flat.v3d", 2, 1, 3, 1, 1.2},
      {"cylinder.v3d", 3, 1, 1, 3, 1.2}, {"wire.v3d", 0, 0, 1, -3, -1.2},   {"unlit.v3d", 0, 1, 1, -1, -1.2},
      {"lit.v3d", 0, 2, 1, 1, -1.2},     {"gouraud.v3d", 0, 3, 1, 3, -1.2},
  };
  std::vector<Element> elements{camera(), light("1/16777215/1023")};
  elements[1].position = {"0", "0", "-3"};
  for (const Part& p : parts) elements.push_back(visual(p.file, std::to_string(p.x), std::to_string(p.y)));
  RunOptions options;
  options.files = [&](const fs::path& studio) {
    test::writeFile(studio / "images/halves.ppm", halvesPpm());
    for (const Part& p : parts)
      test::writeFile(studio / "visuals" / p.file, partLine(p.mode, p.quality, p.wrap));
  };
  RunResult r = runScene(elements, options);
  ASSERT_TRUE(r.shot.valid());
  auto left = [&](const Part& p) { return r.shot.at(screenX(p.x - 0.25), screenY(p.y)); };
  auto right = [&](const Part& p) { return r.shot.at(screenX(p.x + 0.25), screenY(p.y)); };

  // Colour only: the part's colour and nothing of the picture.
  EXPECT_TRUE(near(left(parts[0]), kOrange));
  EXPECT_TRUE(near(right(parts[0]), kOrange));
  // Six views: the front face shows the picture the right way round.
  EXPECT_TRUE(near(left(parts[1]), kRed));
  EXPECT_TRUE(near(right(parts[1]), kGreen));
  // Projected from the far side, it comes through the cube mirrored.
  EXPECT_TRUE(near(left(parts[2]), kGreen));
  EXPECT_TRUE(near(right(parts[2]), kRed));
  // Wrapped round the cube, the picture's two halves meet on the front face.
  std::set<std::array<int, 3>> wrapped;
  for (auto c : {left(parts[3]), right(parts[3])})
    wrapped.insert(near(c, kRed) ? kRed : near(c, kGreen) ? kGreen : c);
  EXPECT_EQ(wrapped, (std::set<std::array<int, 3>>{kRed, kGreen}));

  // Wireframe: edges only, the face's middle shows the background.
  const Part& wire = parts[4];
  EXPECT_TRUE(nearColour(r.shot.at(screenX(wire.x), screenY(wire.y)), kBlue));
  EXPECT_GT(r.shot.drawnIn(screenX(wire.x - 0.6), screenY(wire.y + 0.6), screenX(wire.x + 0.6),
                           screenY(wire.y - 0.6), kBlue),
            40);
  // Unlit: the colour as it is, whatever the light.
  EXPECT_TRUE(near(left(parts[5]), kOrange));
  // Flat: lit, darker than unlit, one colour over each face (the cube's side is two triangles
  // from its top left corner to its bottom right one; both points lie in the upper one).
  const Part& flat = parts[6];
  auto flatA = r.shot.at(screenX(flat.x + 0.3), screenY(flat.y + 0.3));
  auto flatB = r.shot.at(screenX(flat.x + 0.35), screenY(flat.y - 0.1));
  EXPECT_LT(flatA[0], 240);
  EXPECT_GT(flatA[0], 40);
  EXPECT_NEAR(flatA[0], flatB[0], 3);
  EXPECT_NEAR(flatA[1], flatB[1], 3);
  // Gouraud: lit at the corners, brighter towards the light on the left.
  auto smoothLeft = left(parts[7]), smoothRight = right(parts[7]);
  EXPECT_GT(smoothLeft[0] - smoothRight[0], 10) << smoothLeft[0] << " " << smoothRight[0];
}

std::vector<fs::path> models(const char* folder, const char* extension) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(test::testdataDir() / folder)) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == extension) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Runs one model in front of the camera: a .3ds through a visual file of one part, an .x as an
// x visual. Pictures of the folder go beside it, where the models look for their textures. The
// models come in every size and place: a first run reads the box the run gives the element, and
// the model is then scaled to about 2 m and moved to the middle of the view.
RunResult runModel(const fs::path& model) {
  bool x = model.extension() == ".x";
  Element e{"Model", x ? 13 : 11};
  e.aspect = x ? "./visuals/" + model.filename().string() : "./visuals/model.v3d";
  RunOptions options;
  options.files = [&](const fs::path& studio) {
    for (const auto& entry : fs::directory_iterator(model.parent_path()))
      fs::copy_file(entry.path(), studio / "visuals" / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    test::writeFile(studio / "visuals/model.v3d",
                    "1|./images/default_.bmp|./visuals/" + model.filename().string() +
                        "|1|3|0|0|0|0|0|0|25000|0|0|0|0|0|0|0|0|0|0|0|0|255|255|255|0|1|./visuals/" +
                        model.filename().string() + "|0\r\n");
  };
  RunResult first = runScene({camera(), light(), e}, options);
  std::array<double, 3> centre{}, extent{};
  for (int i = 0; i < 3; ++i) {
    double high = word(first.dump, 2, 15 + i), low = word(first.dump, 2, 18 + i);
    centre[i] = (high + low) / 2.0;
    extent[i] = high - low;
  }
  double largest = std::max({extent[0], extent[1], extent[2], 1.0});
  double scale = std::max(0.001, std::round(2000.0 / largest * 1000.0) / 1000.0);
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", scale);
  e.scale = text;
  for (int i = 0; i < 3; ++i) {
    std::snprintf(text, sizeof text, "%.3f", -centre[i] * scale / 1000.0);
    e.position[static_cast<size_t>(i)] = text;
  }
  RunResult second = runScene({camera(), light(), e}, options);
  second.log = first.log;
  return second;
}

TEST(SceneVisuals, TheTestModelsAreDrawn) {
  std::vector<fs::path> all = models("3ds", ".3ds");
  std::vector<fs::path> xs = models("x", ".x");
  all.insert(all.end(), xs.begin(), xs.end());
  ASSERT_GE(all.size(), 12u);
  for (const fs::path& model : all) {
    SCOPED_TRACE(model.string());
    RunResult r = runModel(model);
    ASSERT_TRUE(r.shot.valid());
    std::string name = model.filename().string();
    bool damaged =
        name == "empty.3ds" || name.find("malformed") != std::string::npos || name.find("OV_") == 0;
    // Something is drawn round the model's place in the middle of the view.
    EXPECT_GT(r.shot.drawnIn(160, 120, 480, 360, kBlue), 300);
    if (damaged && r.log.find(name) == std::string::npos) {
      // The importer may keep the cube of the stray skin weight; then it is drawn as it is.
      EXPECT_EQ(name, "malformed_skinweights_oob.x") << r.log;
    }
    if (!damaged && name.find("kwxport") == std::string::npos) {
      EXPECT_EQ(r.log.find(name), std::string::npos) << r.log;
    }
  }
}

}  // namespace
}  // namespace quarn
