#include "tools/datagen/demo_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>

#include "project/boundary_builder.h"
#include "project/ground_map_file.h"
#include "project/model_3ds.h"
#include "project/model_3ds_writer.h"
#include "project/visual_file.h"
#include "tools/datagen/bmp_writer.h"
#include "tools/datagen/indexed_image.h"
#include "tools/datagen/pcx_writer.h"

namespace quarn::datagen {

namespace {

constexpr double kPi = 3.14159265358979323846;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// ---- Models -------------------------------------------------------------------------------
// Coordinates in metres in the file's axes: x right, y ahead (the engine's z), z up.

int32_t thousandths(double metres) { return static_cast<int32_t>(std::lround(metres * 1000.0)); }

uint16_t addVertex(Mesh3ds& mesh, double x, double y, double z) {
  mesh.vertices.push_back({thousandths(x), thousandths(y), thousandths(z)});
  return static_cast<uint16_t>(mesh.vertices.size() - 1);
}

// A triangle turned so that it goes counter-clockwise seen from the side `outward` points to.
void addTriangle(Mesh3ds& mesh, uint16_t a, uint16_t b, uint16_t c, const std::array<double, 3>& outward) {
  const Vertex3ds &p = mesh.vertices[a], &q = mesh.vertices[b], &r = mesh.vertices[c];
  const double u[3] = {double(q.x - p.x), double(q.y - p.y), double(q.z - p.z)};
  const double w[3] = {double(r.x - p.x), double(r.y - p.y), double(r.z - p.z)};
  const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  if (n[0] * outward[0] + n[1] * outward[1] + n[2] * outward[2] < 0) std::swap(b, c);
  mesh.faces.push_back({{a, b, c}, 7});
}

// A box from (x1, y1, z1) to (x2, y2, z2), its faces turned outwards.
void addBox(Mesh3ds& mesh, double x1, double y1, double z1, double x2, double y2, double z2) {
  std::array<uint16_t, 8> v{};
  for (int i = 0; i < 8; ++i) v[i] = addVertex(mesh, (i & 1) ? x2 : x1, (i & 2) ? y2 : y1, (i & 4) ? z2 : z1);
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, cz = (z1 + z2) / 2;
  const std::array<std::array<int, 4>, 6> sides = {
      {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}}};
  for (const auto& s : sides) {
    double ox = 0, oy = 0, oz = 0;
    for (int k : s) {
      const Vertex3ds& p = mesh.vertices[v[k]];
      ox += p.x / 1000.0 / 4 - cx / 4;
      oy += p.y / 1000.0 / 4 - cy / 4;
      oz += p.z / 1000.0 / 4 - cz / 4;
    }
    addTriangle(mesh, v[s[0]], v[s[1]], v[s[2]], {ox, oy, oz});
    addTriangle(mesh, v[s[0]], v[s[2]], v[s[3]], {ox, oy, oz});
  }
}

// A ground of square cells over x1..x2 and y1..y2 with heights from `height`, facing up.
Mesh3ds groundGrid(double x1, double x2, double y1, double y2, double cell,
                   const std::function<double(double, double)>& height) {
  Mesh3ds mesh{"Ground", {}, {}};
  const int nx = static_cast<int>(std::lround((x2 - x1) / cell)),
            ny = static_cast<int>(std::lround((y2 - y1) / cell));
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const double x = x1 + i * cell, y = y1 + j * cell;
      addVertex(mesh, x, y, height(x, y));
    }
  auto at = [nx](int i, int j) { return static_cast<uint16_t>(j * (nx + 1) + i); };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      addTriangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1), {0, 0, 1});
      addTriangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1), {0, 0, 1});
    }
  return mesh;
}

// Level 1: a course 24 m wide from 10 m behind the start to 130 m ahead, with a hump across it
// 1.5 m high halfway.
double courseHeight(double, double y) {
  const double d = (y - 55.0) / 12.0;
  return std::abs(d) < 1.0 ? 0.75 * (1.0 + std::cos(kPi * d)) : 0.0;
}

// Level 2: a square arena 50 m wide with a round hill 3 m high in the middle.
double arenaHeight(double x, double y) {
  const double r = std::sqrt(x * x + y * y) / 15.0;
  return r < 1.0 ? 1.5 * (1.0 + std::cos(kPi * r)) : 0.0;
}

Model3ds model(Mesh3ds mesh) { return Model3ds{{std::move(mesh)}}; }

Model3ds kartBody() {
  Mesh3ds m{"Body", {}, {}};
  addBox(m, -0.7, -1.1, 0.25, 0.7, 1.1, 0.6);    // the tub
  addBox(m, -0.45, -0.6, 0.6, 0.45, 0.3, 1.05);  // the driver's seat and helmet
  addBox(m, -0.8, 0.95, 0.3, 0.8, 1.2, 0.45);    // the front bumper
  return model(std::move(m));
}

Model3ds kartWheels() {
  Mesh3ds m{"Wheels", {}, {}};
  for (double x : {-0.95, 0.65})
    for (double y : {-1.0, 0.55}) addBox(m, x, y, 0.0, x + 0.3, y + 0.5, 0.5);
  return model(std::move(m));
}

// An octahedron standing on its tip, 1.2 m tall.
Model3ds gem() {
  Mesh3ds m{"Gem", {}, {}};
  const double r = 0.45, c = 0.8;
  const uint16_t top = addVertex(m, 0, 0, c + 0.6), bottom = addVertex(m, 0, 0, c - 0.6);
  std::array<uint16_t, 4> ring{};
  for (int k = 0; k < 4; ++k) ring[k] = addVertex(m, r * std::cos(k * kPi / 2), r * std::sin(k * kPi / 2), c);
  for (int k = 0; k < 4; ++k) {
    const double mx = std::cos((k + 0.5) * kPi / 2), my = std::sin((k + 0.5) * kPi / 2);
    addTriangle(m, top, ring[k], ring[(k + 1) % 4], {mx, my, 1});
    addTriangle(m, bottom, ring[k], ring[(k + 1) % 4], {mx, my, -1});
  }
  return model(std::move(m));
}

Model3ds courseWalls() {
  Mesh3ds m{"Walls", {}, {}};
  addBox(m, -13, -10, 0, -12, 130, 1);
  addBox(m, 12, -10, 0, 13, 130, 1);
  addBox(m, -13, 130, 0, 13, 131, 1);
  addBox(m, -13, -11, 0, 13, -10, 1);
  return model(std::move(m));
}

// The finish arch over the last gate, 120 m ahead.
Model3ds finishArch() {
  Mesh3ds m{"Finish", {}, {}};
  addBox(m, -12, 119.7, 0, -11.4, 120.3, 5);
  addBox(m, 11.4, 119.7, 0, 12, 120.3, 5);
  addBox(m, -12, 119.7, 4.2, 12, 120.3, 5);
  return model(std::move(m));
}

Model3ds arenaWalls() {
  Mesh3ds m{"Walls", {}, {}};
  addBox(m, -26, -26, 0, -25, 26, 1.2);
  addBox(m, 25, -26, 0, 26, 26, 1.2);
  addBox(m, -25, -26, 0, 25, -25, 1.2);
  addBox(m, -25, 25, 0, 25, 26, 1.2);
  return model(std::move(m));
}

// ---- Visuals ------------------------------------------------------------------------------

VisualPart colourPart(std::string_view modelPath, int r, int g, int b, bool metal = false) {
  VisualPart part;
  part.model = modelPath;
  part.target = modelPath;
  part.textureMode = TextureMode::ColourOnly;
  part.colour = {r, g, b};
  part.metal = metal;
  return part;
}

// A ground part with its texture laid from above, `metres` to one repeat of a 64-pixel texture.
VisualPart groundPart(std::string_view modelPath, std::string_view texture, int metres) {
  VisualPart part;
  part.model = modelPath;
  part.target = modelPath;
  part.texture = texture;
  part.textureMode = TextureMode::FlatProjection;
  part.wrapDirection = WrapDirection::Top;
  part.textureScale = 64 * 100 / metres;  // texture pixels per metre, times 100
  return part;
}

Bytes visualFile(const std::vector<VisualPart>& parts) {
  std::string text;
  for (const VisualPart& p : parts) text += formatPartLine(p) + "\r\n";
  return bytesOf(text);
}

// ---- Pictures -----------------------------------------------------------------------------

// A small deterministic noise source for textures.
struct Noise {
  uint32_t state;
  int next(int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 16) % static_cast<uint32_t>(range));
  }
};

// The ground textures have palettes of their own: index i is a shade i / 255 of one colour.
Palette shades(int red, int green, int blue) {
  Palette palette{};
  for (int i = 0; i < 256; ++i)
    palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(red * i / 255),
                                       static_cast<uint8_t>(green * i / 255),
                                       static_cast<uint8_t>(blue * i / 255)};
  return palette;
}

// 64 x 64 asphalt: a fine grey grain in 2-pixel grains, with a pale band across, so that
// speed shows on a straight road.
IndexedImage roadTexture() {
  IndexedImage image(64, 64);
  Noise noise{7};
  for (int y = 0; y < 64; y += 2)
    for (int x = 0; x < 64; x += 2)
      image.fillRect(x, y, x + 1, y + 1, static_cast<uint8_t>(92 + noise.next(24)));
  image.fillRect(0, 0, 63, 3, 225);
  return image;
}

// 64 x 64 grass: two shades in a checker of 32-pixel squares, with grain.
IndexedImage grassTexture() {
  IndexedImage image(64, 64);
  Noise noise{11};
  for (int y = 0; y < 64; y += 2)
    for (int x = 0; x < 64; x += 2) {
      const bool light = ((x / 32) + (y / 32)) % 2 == 0;
      image.fillRect(x, y, x + 1, y + 1, static_cast<uint8_t>((light ? 200 : 165) + noise.next(30)));
    }
  return image;
}

// Sprites: 32 x 32 on transparent index 0.
IndexedImage gemIcon() {
  IndexedImage image(32, 32);
  for (int y = 2; y < 30; ++y)
    for (int x = 2; x < 30; ++x) {
      const int d = std::abs(x - 16) + std::abs(y - 16) * 3 / 4;
      if (d > 13) continue;
      const uint8_t c = d > 11               ? index332(4, 3, 0)
                        : (x < 16 && y < 16) ? index332(7, 7, 2)
                                             : index332(7, 6, 0);
      image.set(x, y, c);
    }
  return image;
}

IndexedImage flagIcon() {
  IndexedImage image(32, 32);
  image.fillRect(4, 2, 6, 31, index332(5, 5, 2));
  for (int y = 3; y < 19; ++y)
    for (int x = 7; x < 29; ++x)
      image.set(x, y, (((x - 7) / 4 + (y - 3) / 4) % 2) ? index332(7, 7, 3) : index332(1, 1, 1));
  return image;
}

IndexedImage clockIcon() {
  IndexedImage image(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = 2 * x - 31, dy = 2 * y - 31, d = dx * dx + dy * dy;
      if (d <= 30 * 30) image.set(x, y, d >= 25 * 25 ? index332(6, 1, 0) : index332(7, 7, 3));
    }
  image.fillRect(15, 6, 16, 16, index332(0, 0, 1));
  image.fillRect(15, 15, 23, 16, index332(0, 0, 1));
  return image;
}

// The counter strip: 13 glyphs "0123456789+-." of lit segments, 18 pixels wide and 28 tall
// below the marker row; each glyph is followed by a column whose first-row pixel is 255.
IndexedImage digitStrip() {
  constexpr int kW = 18, kH = 28, kCount = 13;
  // Segments a b c d e f g (top, top right, bottom right, bottom, bottom left, top left, middle).
  constexpr std::array<uint8_t, 10> kDigits = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  IndexedImage image(kCount * (kW + 1), kH + 1);
  const uint8_t lit = index332(7, 6, 0), edge = index332(5, 2, 0);
  auto bar = [&](int left, int x1, int y1, int x2, int y2) {
    image.fillRect(left + x1, 1 + y1, left + x2, 1 + y2, edge);
    if (x2 - x1 >= 2 && y2 - y1 >= 2) image.fillRect(left + x1 + 1, 2 + y1, left + x2 - 1, y2, lit);
  };
  for (int g = 0; g < kCount; ++g) {
    const int left = g * (kW + 1);
    image.set(left + kW, 0, 255);
    if (g < 10) {
      const uint8_t s = kDigits[static_cast<size_t>(g)];
      if (s & 0x01) bar(left, 3, 1, 14, 4);
      if (s & 0x02) bar(left, 13, 2, 16, 13);
      if (s & 0x04) bar(left, 13, 14, 16, 25);
      if (s & 0x08) bar(left, 3, 23, 14, 26);
      if (s & 0x10) bar(left, 1, 14, 4, 25);
      if (s & 0x20) bar(left, 1, 2, 4, 13);
      if (s & 0x40) bar(left, 3, 12, 14, 15);
    } else if (g == 10) {
      bar(left, 3, 12, 14, 15);
      bar(left, 7, 7, 10, 20);
    } else if (g == 11) {
      bar(left, 3, 12, 14, 15);
    } else {
      bar(left, 7, 22, 10, 25);
    }
  }
  return image;
}

constexpr uint8_t kSkyShades = 160, kGroundFirst = 160, kGroundShades = 80;
constexpr uint8_t kLetterWhite = 250, kLetterGold = 251, kLetterShadow = 252;

// Lettering in one colour, the line's middle at `centreX` and its baseline at `baseline`.
bool drawText(IndexedImage& image, MonoFace& face, std::u32string_view text, int pixels, int centreX,
              int baseline, uint8_t colour, std::string& error) {
  if (!face.setPixelSize(pixels)) {
    error = "the font cannot be set to " + std::to_string(pixels) + " pixels";
    return false;
  }
  std::vector<MonoGlyph> glyphs;
  int width = 0;
  for (char32_t c : text) {
    std::optional<MonoGlyph> g = face.render(c);
    if (!g) {
      error = "the font has no glyph for a letter of the demo's pictures";
      return false;
    }
    width += g->advance;
    glyphs.push_back(std::move(*g));
  }
  int pen = centreX - width / 2;
  for (const MonoGlyph& g : glyphs) {
    for (int y = 0; y < g.rows; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.at(x, y)) {
          // A dark shadow one pixel down and right keeps the letters readable on any ground.
          image.set(pen + g.left + x + 2, baseline - g.top + y + 2, kLetterShadow);
        }
    for (int y = 0; y < g.rows; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.at(x, y)) image.set(pen + g.left + x, baseline - g.top + y, colour);
    pen += g.advance;
  }
  return true;
}

struct Line {
  std::u32string_view text;
  int pixels;
  int baseline;
  uint8_t colour;
};

// The pictures' own palette: a sky of 160 shades from `zenith` down to `horizon`, 80 shades
// of ground green, and the lettering colours.
Palette picturePalette(Rgb zenith, Rgb horizon) {
  Palette palette{};
  auto mix = [](int a, int b, int i, int n) { return static_cast<uint8_t>(a + (b - a) * i / (n - 1)); };
  for (int i = 0; i < kSkyShades; ++i)
    palette[static_cast<size_t>(i)] = {mix(zenith.red, horizon.red, i, kSkyShades),
                                       mix(zenith.green, horizon.green, i, kSkyShades),
                                       mix(zenith.blue, horizon.blue, i, kSkyShades)};
  for (int i = 0; i < kGroundShades; ++i)
    palette[static_cast<size_t>(kGroundFirst + i)] = {
        mix(70, 20, i, kGroundShades), mix(160, 70, i, kGroundShades), mix(50, 20, i, kGroundShades)};
  palette[kLetterWhite] = {255, 255, 255};
  palette[kLetterGold] = {255, 210, 40};
  palette[kLetterShadow] = {0, 0, 0};
  return palette;
}

// A 640 x 480 picture: the sky from top to bottom (or down to a green ground at row 360) and
// lines of text.
std::optional<IndexedImage> titlePicture(MonoFace& face, bool greenGround, const std::vector<Line>& lines,
                                         std::string& error) {
  IndexedImage image(640, 480);
  const int skyRows = greenGround ? 360 : 480;
  for (int y = 0; y < 480; ++y) {
    const int c = y < skyRows ? y * kSkyShades / skyRows : kGroundFirst + (y - skyRows) * kGroundShades / 120;
    image.fillRect(0, y, 639, y, static_cast<uint8_t>(c));
  }
  for (const Line& l : lines)
    if (!drawText(image, face, l.text, l.pixels, 320, l.baseline, l.colour, error)) return std::nullopt;
  return image;
}

// ---- Sounds -------------------------------------------------------------------------------

constexpr int kRate = 22050;

// 16-bit mono PCM in a RIFF WAVE file.
Bytes waveFile(const std::vector<int16_t>& samples) {
  const auto data = static_cast<uint32_t>(samples.size() * 2);
  Bytes out{'R', 'I', 'F', 'F'};
  appendI32(out, static_cast<int32_t>(36 + data));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  appendI32(out, 16);
  appendU16(out, 1);  // PCM
  appendU16(out, 1);  // mono
  appendI32(out, kRate);
  appendI32(out, kRate * 2);
  appendU16(out, 2);
  appendU16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  appendI32(out, static_cast<int32_t>(data));
  for (int16_t s : samples) appendU16(out, static_cast<uint16_t>(s));
  return out;
}

int16_t sample(double v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)); }

// A bright two-note chime, E6 then A6, each dying away.
std::vector<int16_t> chime() {
  std::vector<int16_t> s(kRate * 3 / 10);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    double v = 0.45 * std::sin(2 * kPi * 1318.5 * t) * std::exp(-t * 14);
    if (t > 0.07) v += 0.45 * std::sin(2 * kPi * 1760.0 * (t - 0.07)) * std::exp(-(t - 0.07) * 10);
    s[i] = sample(v * std::min(1.0, t * 400));
  }
  return s;
}

// Half a second of a low engine hum: 45 whole periods of 98 Hz, so it loops without a click.
std::vector<int16_t> engineHum() {
  constexpr int kPeriods = 45;
  const double f = double(kPeriods) / 0.5;
  std::vector<int16_t> s(kRate / 2);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    double v = 0;
    for (int h = 1; h <= 6; ++h) v += std::sin(2 * kPi * f * h * t) / h;
    v += 0.3 * std::sin(2 * kPi * f * 0.5 * t);  // a growl an octave down
    s[i] = sample(0.22 * v);
  }
  return s;
}

// A short soft beep at 880 Hz.
std::vector<int16_t> beep() {
  std::vector<int16_t> s(kRate * 12 / 100);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate, edge = std::min({1.0, t * 200, (0.12 - t) * 200});
    s[i] = sample(0.35 * edge * (std::sin(2 * kPi * 880 * t) + 0.2 * std::sin(2 * kPi * 2640 * t)));
  }
  return s;
}

// ---- The rival's route --------------------------------------------------------------------

// One record per step: the change of position (1/512 mm) and rotation (1/512 degree) since
// the step before, the first record absolute. The kart starts 4 m right of the player, weaves
// across the course as it drives 0.4 m a step and stops 6 m past the finish at 120 m.
Bytes rivalRoute() {
  constexpr double kStep = 0.4, kEnd = 126.0;
  Bytes out;
  std::array<int32_t, 6> last{};
  for (int i = 0;; ++i) {
    const double z = std::min(i * kStep, kEnd);
    const double x = 4.0 - 3.0 * std::sin(2 * kPi * z / 50.0);
    const double slope = -3.0 * 2 * kPi / 50.0 * std::cos(2 * kPi * z / 50.0);  // dx / dz
    // Heading 0 faces +z and 90 degrees faces -x.
    const double heading = std::atan2(-slope, 1.0) * 180.0 / kPi;
    const std::array<int32_t, 6> now = {static_cast<int32_t>(std::lround(x * 512000)),    0,
                                        static_cast<int32_t>(std::lround(z * 512000)),    0,
                                        static_cast<int32_t>(std::lround(heading * 512)), 0};
    for (size_t k = 0; k < 6; ++k) appendI32(out, i == 0 ? now[k] : now[k] - last[k]);
    last = now;
    if (z >= kEnd) break;
  }
  return out;
}

std::optional<Bytes> groundMap(const Bytes& modelBytes, std::string& error) {
  std::string problem;
  std::optional<Model3ds> m = parseModel3ds(modelBytes, &problem);
  if (!m) {
    error = "demo ground model: " + problem;
    return std::nullopt;
  }
  return bytesOf(groundMapBytes(buildGroundMap(*m, fileChecksum(modelBytes))));
}

// A level's collision channel file: no channels (the demo's brains measure distances), and the
// view settings kept past the table: the scene distance in metres and a full view field.
Bytes collisionFile(int32_t sceneDistance) {
  Bytes out(65036, 0);
  for (int32_t word : {sceneDistance, 0, 479, 0, 0, 100}) appendI32(out, word);
  out.resize(65536, 0);
  return out;
}

}  // namespace

std::optional<std::vector<StudioFile>> makeDemoArt(MonoFace& face, std::string& error) {
  std::vector<StudioFile> files;
  auto add = [&files](std::string path, Bytes bytes) {
    files.push_back({std::move(path), std::move(bytes)});
  };
  auto addModel = [&](const std::string& path, const Model3ds& m) {
    const std::string bytes = model3dsBytes(m);
    add(path, bytesOf(bytes));
    return bytesOf(bytes);
  };

  // The karts, the gem and the scenery of both levels.
  addModel("visuals/demo/kart_body.3ds", kartBody());
  addModel("visuals/demo/kart_wheels.3ds", kartWheels());
  addModel("visuals/demo/gem.3ds", gem());
  addModel("visuals/demo/course_walls.3ds", courseWalls());
  addModel("visuals/demo/finish.3ds", finishArch());
  addModel("visuals/demo/arena_walls.3ds", arenaWalls());

  // Each level's ground is one model: the boundary element's ground map is built from it, and
  // the level's scenery visual draws the same model, so what the karts stand on is what is seen.
  const Bytes course =
      addModel("grndmaps/demo/course.3ds", model(groundGrid(-12, 12, -10, 130, 2, courseHeight)));
  const Bytes arena =
      addModel("grndmaps/demo/arena.3ds", model(groundGrid(-25, 25, -25, 25, 2, arenaHeight)));
  for (const auto& [name, bytes] : {std::pair{"course", &course}, std::pair{"arena", &arena}}) {
    std::optional<Bytes> map = groundMap(*bytes, error);
    if (!map) return std::nullopt;
    add(std::string("grndmaps/demo/") + name + ".m3d", std::move(*map));
  }

  const Palette palette = palette332();
  add("images/demo/road.bmp", encodeBmp8(roadTexture(), shades(255, 255, 255)));
  add("images/demo/grass.bmp", encodeBmp8(grassTexture(), shades(110, 230, 70)));

  const std::string_view body = "./visuals/demo/kart_body.3ds", wheels = "./visuals/demo/kart_wheels.3ds";
  // A run draws only the first part of a visual's frame today, so each coloured piece is a
  // visual of its own: the wheels are an element joined to their kart, the walls and the arch
  // are elements beside the road.
  add("visuals/demo/player.v3d", visualFile({colourPart(body, 220, 40, 30, true)}));
  add("visuals/demo/rival.v3d", visualFile({colourPart(body, 40, 90, 230, true)}));
  add("visuals/demo/wheels.v3d", visualFile({colourPart(wheels, 35, 35, 35)}));
  add("visuals/demo/gem.v3d", visualFile({colourPart("./visuals/demo/gem.3ds", 255, 210, 40, true)}));
  add("visuals/demo/course.v3d",
      visualFile({groundPart("./grndmaps/demo/course.3ds", "./images/demo/road.bmp", 8)}));
  add("visuals/demo/course_walls.v3d",
      visualFile({colourPart("./visuals/demo/course_walls.3ds", 200, 200, 190)}));
  add("visuals/demo/finish.v3d", visualFile({colourPart("./visuals/demo/finish.3ds", 250, 250, 250)}));
  add("visuals/demo/arena.v3d",
      visualFile({groundPart("./grndmaps/demo/arena.3ds", "./images/demo/grass.bmp", 8)}));
  add("visuals/demo/arena_walls.v3d",
      visualFile({colourPart("./visuals/demo/arena_walls.3ds", 150, 110, 70)}));

  add("sprites/demo/gem.pcx", encodePcx(gemIcon(), palette));
  add("sprites/demo/flag.pcx", encodePcx(flagIcon(), palette));
  add("sprites/demo/clock.pcx", encodePcx(clockIcon(), palette));
  add("counters/demo/digits.pcx", encodePcx(digitStrip(), palette));

  const uint8_t white = kLetterWhite, gold = kLetterGold;
  const Rgb night{8, 12, 40}, day{20, 40, 110}, noon{120, 170, 235}, dusk{230, 180, 120};
  struct Picture {
    const char* path;
    Rgb zenith, horizon;
    bool ground;
    std::vector<Line> lines;
  };
  const std::vector<Picture> pictures = {
      {"images/demo/level1.bmp",
       day,
       noon,
       true,
       {{U"GEM DASH", 72, 150, gold},
        {U"Level 1: the course", 30, 220, white},
        {U"Arrow keys drive. Collect the gems and beat the blue kart", 18, 290, white},
        {U"to the finish arch. F5 saves, F9 goes back to the save.", 18, 318, white},
        {U"Press any key", 22, 440, gold}}},
      {"images/demo/level2.bmp",
       day,
       dusk,
       true,
       {{U"Level 2: the hill", 44, 200, gold}, {U"Ten gems in sixty seconds", 24, 260, white}}},
      {"data/end_.bmp",
       night,
       day,
       false,
       {{U"THE END", 72, 220, gold}, {U"Thanks for playing", 26, 290, white}}},
      {"data/resume_.bmp", night, day, false, {{U"Back to your saved game...", 30, 250, white}}},
  };
  for (const Picture& p : pictures) {
    std::optional<IndexedImage> image = titlePicture(face, p.ground, p.lines, error);
    if (!image) return std::nullopt;
    add(p.path, encodeBmp8(*image, picturePalette(p.zenith, p.horizon)));
  }

  add("sounds/demo/chime.wav", waveFile(chime()));
  add("sounds/demo/engine.wav", waveFile(engineHum()));
  add("sounds/demo/beep.wav", waveFile(beep()));
  add("tracks/demo/rival.i3d", rivalRoute());
  add("projects/gemdash/level1.col", collisionFile(160));
  add("projects/gemdash/level2.col", collisionFile(90));
  return files;
}

}  // namespace quarn::datagen
