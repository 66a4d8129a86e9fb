// Explode scripts and the simulation that turns a model's faces into flying fragments.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "project/explode_frames.h"
#include "project/explode_script.h"
#include "project/model_3ds_writer.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

TEST(ExplodeScript, DefaultsKeysAndAirDensityStoredFromTheTop) {
  ExplodeSettings s;
  std::string problem;
  // The default script gives a velocity from 500, air density from 49520, an x angle from -90 and
  // up to 30 frames.
  ASSERT_TRUE(parseExplodeScript(defaultExplodeScript(), s, problem)) << problem;
  EXPECT_EQ(s.velocity.min, 500);
  EXPECT_EQ(s.airDensity.min, 49520);
  EXPECT_EQ(s.xAngle.min, -90);
  EXPECT_EQ(s.frames.max, 30);

  // Keys ignore case and surrounding spaces, blank lines and ";" comments are skipped, and LF
  // works as well as CRLF. Air density is stored as 50000 minus the value written, with the ends
  // swapped: 100/2000 becomes 48000/49900.
  ASSERT_TRUE(parseExplodeScript("; comment\r\n  AIR Density = 100 / 2000 \r\n\r\nFrames=5/7\n", s, problem))
      << problem;
  EXPECT_EQ(s.airDensity.min, 48000);
  EXPECT_EQ(s.airDensity.max, 49900);
  EXPECT_EQ(s.frames.min, 5);
  EXPECT_EQ(s.frames.max, 7);
  EXPECT_EQ(s.spin.min, 3000);  // keys not given keep what they held
}

TEST(ExplodeScript, BadLinesAreRefusedAndNamedAndTheSettingsKept) {
  const struct {
    const char* text;
    const char* named;
  } kCases[] = {
      {"velocity=1/2\nfrmaes=1/3\n", "line 2: unknown key 'frmaes'"},
      {"velocity=500\n", "line 1: expected key=minimum/maximum"},
      {"spin=a/3\n", "line 1: the minimum and maximum"},
      {"frames=0/30\n", "line 1: frames must run from 1 to 999"},
      {"frames=1/1000\n", "frames must run from 1 to 999"},
      {"x angle=10/-10\n", "x angle must run"},
      {"air density=-1/5\n", "air density must run from 0 to 50000"},
      {"velocity=1/99999999999\n", "line 1: the minimum and maximum"},
  };
  // Each bad line is refused with a message naming its line and the problem: an unknown key, no
  // slash, a number that does not parse or does not fit, a minimum above the maximum, or a value
  // outside 1 to 999 frames or 0 to 50000 air density.
  for (const auto& c : kCases) {
    ExplodeSettings s;
    std::string problem;
    EXPECT_FALSE(parseExplodeScript(c.text, s, problem)) << c.text;
    EXPECT_NE(problem.find(c.named), std::string::npos) << c.text << " -> " << problem;
    // A fresh ExplodeSettings has a velocity maximum of 500. It is still 500 even after the valid
    // "velocity=1/2" on the line before a bad one, so a failed parse applies nothing.
    EXPECT_EQ(s.velocity.max, 500) << c.text;
  }
}

TEST(ExplodeScript, AHundredThousandLinesAreReadAndTheLastOfAKeyCounts) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "velocity=" + std::to_string(i % 1000) + "/1000\r\n";
  ExplodeSettings s;
  std::string problem;
  ASSERT_TRUE(parseExplodeScript(text, s, problem)) << problem;
  // The last velocity line has i = 99999, so its minimum is 99999 % 1000 = 999.
  EXPECT_EQ(s.velocity.min, 99999 % 1000);
  text += "bogus\r\n";
  EXPECT_FALSE(parseExplodeScript(text, s, problem));
  EXPECT_NE(problem.find("line 100001"), std::string::npos) << problem;
}

std::vector<int32_t> sineTable() {
  // 3600 entries in eighths of a degree, covering 0 to 449.875 degrees. Each is the sine scaled by
  // 32768 and rounded.
  std::vector<int32_t> t(3600);
  for (size_t i = 0; i < t.size(); ++i)
    t[i] = static_cast<int32_t>(std::lround(std::sin(static_cast<double>(i) / 8.0 * M_PI / 180) * 32768));
  return t;
}

// Two triangles sharing an edge: a square of 2 units in the x-y plane centred at the origin.
Model3ds square() {
  Model3ds m;
  m.meshes.push_back({"sq", {{-1000, -1000, 0}, {1000, -1000, 0}, {1000, 1000, 0}, {-1000, 1000, 0}}, {}});
  m.meshes[0].faces = {{{0, 1, 2}, 7}, {{0, 2, 3}, 7}};
  return m;
}

std::array<double, 3> faceCentre(const Mesh3ds& mesh, size_t face) {
  // The centroid: the mean of the face's three corners.
  std::array<double, 3> c{0, 0, 0};
  for (uint16_t i : mesh.faces[face].v) {
    c[0] += mesh.vertices[i].x / 3.0, c[1] += mesh.vertices[i].y / 3.0, c[2] += mesh.vertices[i].z / 3.0;
  }
  return c;
}

double apart(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(ExplodeSimulation, FacesAreDetachedAndFlyApartDampedByTheAir) {
  const std::vector<int32_t> sine = sineTable();
  ExplodeSettings s;  // the defaults
  ExplodeSimulation sim(square(), s, sine);
  const Model3ds rest = sim.model();
  ASSERT_EQ(rest.meshes.size(), 1u);
  // Two faces of three corners each make six vertices. The second face's corners 0, 2 and 3 become
  // vertices 3, 4 and 5, so vertex 3 has x = -1000 and vertex 4 has y = 1000.
  EXPECT_EQ(rest.meshes[0].vertices.size(), 6u);  // every face has its own three corners
  EXPECT_EQ(rest.meshes[0].vertices[3].x, -1000);
  EXPECT_EQ(rest.meshes[0].vertices[4].y, 1000);
  const auto atRest = faceCentre(rest.meshes[0], 0);

  sim.step();
  const auto one = faceCentre(sim.model().meshes[0], 0);
  sim.step();
  const Model3ds later = sim.model();
  const auto two = faceCentre(later.meshes[0], 0);
  // 500 on the first step, then 500 * 49520 / 50000 after the air's damping; and outwards.
  EXPECT_NEAR(apart(one, atRest), 500, 2);
  EXPECT_NEAR(apart(two, one), 495.2, 2);
  // After about 995 units of travel the centre lies more than 300 further from the origin, so the
  // face moved outwards.
  EXPECT_GT(apart(two, {0, 0, 0}), apart(atRest, {0, 0, 0}) + 300);

  // A face keeps its shape while it flies and turns: its sides keep their lengths.
  const Mesh3ds& m = later.meshes[0];
  EXPECT_NE(m.vertices[1].x - m.vertices[0].x, 2000);  // it has turned
  auto side = [&](int a, int b) {
    const Vertex3ds &p = m.vertices[static_cast<size_t>(a)], &q = m.vertices[static_cast<size_t>(b)];
    return std::hypot(p.x - q.x, p.y - q.y, p.z - q.z);
  };
  // The sides keep 2000 and 2000 * sqrt(2), about 2828.4, within 3 units of rounding.
  EXPECT_NEAR(side(0, 1), 2000, 3);
  EXPECT_NEAR(side(0, 2), 2000 * std::sqrt(2.0), 3);
}

TEST(ExplodeSimulation, GravityPullsDownAndTheWrittenFrameReadsBack) {
  const std::vector<int32_t> sine = sineTable();
  ExplodeSettings s;
  s.velocity = {0, 0};
  s.gravity = {100, 100};
  // With velocity and spin at 0 and no damping, only gravity moves the faces, so every vertex
  // falls by the same amount.
  s.airDensity = {50000, 50000};  // no damping
  s.spin = {0, 0};
  ExplodeSimulation sim(square(), s, sine);
  for (int i = 0; i < 3; ++i) sim.step();
  const Model3ds m = sim.model();
  // Three steps of a pull of 100: 0 + 100 + 200 down.
  for (const Vertex3ds& v : m.meshes[0].vertices) EXPECT_EQ(v.z, -300);

  // The written 3DS bytes are parsed back, and the face count and vertex 5's height of -300 come
  // back unchanged.
  const std::string bytes = model3dsBytes(m);
  std::string problem;
  const auto back =
      parseModel3ds(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &problem);
  ASSERT_TRUE(back) << problem;
  ASSERT_EQ(back->meshes.size(), 1u);
  EXPECT_EQ(back->meshes[0].faces.size(), 2u);
  EXPECT_EQ(back->meshes[0].vertices[5].z, -300);
}

}  // namespace
}  // namespace quarn
