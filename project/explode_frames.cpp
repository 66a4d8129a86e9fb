/*
 * Simulates the explode generator and writes its result. The ExplodeSimulation constructor
 * detaches every face and draws its motion from one fixed-seed generator. step advances all faces
 * by one frame, and model rebuilds a 3ds model from their current positions. explodeVisual reads
 * the visual's first part and that part's model, then steps to the first wanted frame. It stages
 * one .3ds file per frame and then the new visual, and commits the frames before the visual.
 */
#include "project/explode_frames.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/file_bytes.h"
#include "core/staged_file.h"
#include "project/model_3ds_writer.h"
#include "project/visual_file.h"

namespace quarn {

namespace {

using Vec = std::array<double, 3>;

// The table spans 450 degrees in eighth-degree steps, so a cosine can read the sine 90 degrees
// further on without wrapping; 32768 stands for 1.
constexpr int32_t kSineEntries = 3600;
constexpr int32_t kSineOne = 32768;
// Detached faces take three vertices each and a mesh holds at most 65535.
constexpr size_t kFacesPerMesh = kMaxMeshItems3ds / 3;

double tableSine(std::span<const int32_t> table, int32_t degrees, bool cosine) {
  // Degrees are first brought into 0..359: -90 gives 270, index 2160, and its cosine adds 720
  // entries to read 2880. The largest index, 359 * 8 + 720 = 3592, fits the table.
  int32_t index = (((degrees % 360) + 360) % 360) * 8 + (cosine ? 720 : 0);
  if (index >= kSineEntries || static_cast<size_t>(index) >= table.size()) return 0;
  return static_cast<double>(table[static_cast<size_t>(index)]) / kSineOne;
}

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vec normalised(const Vec& v, const Vec& otherwise) {
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return len < 1e-9 ? otherwise : Vec{v[0] / len, v[1] / len, v[2] / len};
}

// v turned by `degrees` about the unit axis (Rodrigues' formula).
Vec rotated(const Vec& v, const Vec& k, double degrees) {
  const double r = degrees * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
  const double dot = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
  const Vec cross{k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
  Vec out;
  for (int i = 0; i < 3; ++i) out[i] = v[i] * c + cross[i] * s + k[i] * dot * (1 - c);
  return out;
}

int32_t draw(std::mt19937& rng, const ExplodeRange& r) {
  // The span is worked in 64 bits so the widest range, spin -3600000/3600000, cannot overflow. For
  // example, x angle -90/90 gives a span of 181 and a result of -90 plus the draw modulo 181.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(r.max) - r.min) + 1;
  return static_cast<int32_t>(r.min + static_cast<int64_t>(rng() % span));
}

int32_t clampThousandths(double v) {
  return static_cast<int32_t>(std::clamp(std::round(v), -kMaxModelThousandths, kMaxModelThousandths));
}

std::string threeDigits(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", static_cast<int>(n));
  return text;
}

}  // namespace

ExplodeSimulation::ExplodeSimulation(const Model3ds& model, const ExplodeSettings& s,
                                     std::span<const int32_t> sine) {
  // A fixed seed and a fixed order of draws make the frames reproducible: gravity first, then per
  // face x angle, z angle, velocity, spin and air density. Adding or moving a draw changes every
  // face after it.
  std::mt19937 rng(20261213u);
  Vec centre{0, 0, 0};
  size_t corners = 0;
  for (const Mesh3ds& mesh : model.meshes)
    for (const Vertex3ds& v : mesh.vertices) {
      centre[0] += v.x, centre[1] += v.y, centre[2] += v.z;
      ++corners;
    }
  if (corners > 0)
    for (double& c : centre) c /= static_cast<double>(corners);
  // Gravity is one pull for the whole model: it is drawn once.
  gravity_ = draw(rng, s.gravity);
  for (size_t m = 0; m < model.meshes.size(); ++m) {
    const Mesh3ds& mesh = model.meshes[m];
    meshNames_.push_back(mesh.name);
    for (const Face3ds& f : mesh.faces) {
      Face face{};
      std::array<Vec, 3> p;
      for (int k = 0; k < 3; ++k) {
        const Vertex3ds& v = mesh.vertices[f.v[static_cast<size_t>(k)]];
        p[static_cast<size_t>(k)] = {static_cast<double>(v.x), static_cast<double>(v.y),
                                     static_cast<double>(v.z)};
      }
      for (int i = 0; i < 3; ++i) face.centre[i] = (p[0][i] + p[1][i] + p[2][i]) / 3.0;
      for (size_t k = 0; k < 3; ++k) face.offsets[k] = sub(p[k], face.centre);
      // A face centred on the model centre has no outward direction and starts straight up.
      Vec dir = normalised(sub(face.centre, centre), {0, 0, 1});
      const int32_t ax = draw(rng, s.xAngle), az = draw(rng, s.zAngle);
      const double sx = tableSine(sine, ax, false), cx = tableSine(sine, ax, true);
      const double sz = tableSine(sine, az, false), cz = tableSine(sine, az, true);
      dir = {dir[0], dir[1] * cx - dir[2] * sx, dir[1] * sx + dir[2] * cx};  // about x
      dir = {dir[0] * cz - dir[1] * sz, dir[0] * sz + dir[1] * cz, dir[2]};  // about z
      const double speed = draw(rng, s.velocity);
      face.velocity = {dir[0] * speed, dir[1] * speed, dir[2] * speed};
      face.axis = normalised({dir[1], -dir[0], 0}, {1, 0, 0});
      face.spin = draw(rng, s.spin) / 1000.0;
      face.angle = 0;
      // airDensity already holds 50000 minus the script value, so the default 480 gives keep =
      // 49520 / 50000 = 0.9904.
      face.keep = draw(rng, s.airDensity) / 50000.0;
      face.mesh = m;
      faces_.push_back(face);
    }
  }
}

void ExplodeSimulation::step() {
  for (Face& f : faces_) {
    // Moving comes before gravity and damping, so the first step carries the face by its full
    // drawn velocity.
    for (int i = 0; i < 3; ++i) f.centre[i] += f.velocity[i];
    f.velocity[2] -= gravity_;
    for (double& v : f.velocity) v *= f.keep;
    f.angle = std::fmod(f.angle + f.spin, 360.0);
    f.spin *= f.keep;
  }
}

Model3ds ExplodeSimulation::model() const {
  Model3ds out;
  std::vector<size_t> open(meshNames_.size(), SIZE_MAX);  // the output mesh now filled per input
  for (const Face& f : faces_) {
    size_t& at = open[f.mesh];
    // A new output mesh with the input's name opens when none is open or the open one is full. A
    // large mesh therefore comes out split into several meshes of the same name.
    if (at == SIZE_MAX || out.meshes[at].faces.size() >= kFacesPerMesh) {
      at = out.meshes.size();
      out.meshes.push_back({meshNames_[f.mesh], {}, {}});
    }
    Mesh3ds& mesh = out.meshes[at];
    // Capping a mesh at kFacesPerMesh faces of three vertices each keeps first + 2 within the
    // 16-bit vertex index.
    const auto first = static_cast<uint16_t>(mesh.vertices.size());
    for (const Vec& o : f.offsets) {
      const Vec r = rotated(o, f.axis, f.angle);
      mesh.vertices.push_back({clampThousandths(f.centre[0] + r[0]), clampThousandths(f.centre[1] + r[1]),
                               clampThousandths(f.centre[2] + r[2])});
    }
    mesh.faces.push_back({{first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)}, 7});
  }
  return out;
}

int32_t explodeVisual(std::string_view visualPath, std::string_view baseDirectory,
                      const ExplodeSettings& settings, std::span<const int32_t> sineTable,
                      std::string& problem) {
  std::string text;
  if (readFileBytes(visualPath, kMaxVisualFileBytes, text) != FileRead::Ok) {
    problem = "Couldn't read the visual " + std::string(visualPath);
    return -1;
  }
  const std::vector<std::string> lines = visualLines(text);
  if (lines.empty()) {
    problem = "The visual " + std::string(visualPath) + " has no parts to explode";
    return -1;
  }
  VisualPart part = parsePartLine(lines.front());
  std::string modelPath = part.model;
  if (modelPath.starts_with("./")) modelPath = std::string(baseDirectory) + modelPath.substr(2);
  std::string why;
  const std::optional<Model3ds> model = readModel3ds(modelPath, &why);
  if (!model) {
    problem = "Couldn't read the model " + modelPath + ": " + why;
    return -1;
  }
  std::string stem(visualPath);
  const size_t slash = stem.find_last_of('/'), dot = stem.find_last_of('.');
  // The extension is cut only when its dot follows the last slash: "/data/ball.vis" gives
  // "/data/ball", while "/da.ta/ball" is kept whole.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.resize(dot);
  // The file's own paths start with "./" for the program folder.
  std::string shownStem = stem;
  if (shownStem.starts_with(baseDirectory)) shownStem = "./" + shownStem.substr(baseDirectory.size());

  ExplodeSimulation sim(*model, settings, sineTable);
  const int32_t count = settings.frames.max - settings.frames.min + 1;
  // File numbers start at 001 whatever the first simulated frame. With frames 5/7, this takes four
  // steps and then writes 001 to 003 from simulated frames 5, 6 and 7.
  for (int32_t f = 1; f < settings.frames.min; ++f) sim.step();
  std::vector<std::unique_ptr<StagedFile>> staged;
  std::string visual;
  for (int32_t k = 1; k <= count; ++k) {
    const std::string name = stem + threeDigits(k) + ".3ds";
    const std::string bytes = model3dsBytes(sim.model());
    staged.push_back(std::make_unique<StagedFile>());
    if (bytes.empty() || !staged.back()->write(name, bytes)) {
      problem = "Couldn't write the frame " + name + "; the visual is kept as it was";
      return -1;
    }
    // Each frame line copies the first part and changes only its frame number and model files;
    // other part lines of the visual are not carried over.
    VisualPart framePart = part;
    framePart.frame = k;
    framePart.model = shownStem + threeDigits(k) + ".3ds";
    framePart.target = framePart.model;
    visual += formatPartLine(framePart) + "\r\n";
    sim.step();
  }
  StagedFile visualFile;
  if (!visualFile.write(visualPath, visual)) {
    problem = "Couldn't write the visual " + std::string(visualPath) + "; it is kept as it was";
    return -1;
  }
  // The visual is committed last, so a frame that fails to go in place leaves the old visual in
  // use.
  for (auto& s : staged)
    if (!s->commit()) {
      problem = "Couldn't put the frames in place; the visual is kept as it was";
      return -1;
    }
  if (!visualFile.commit()) {
    problem = "Couldn't put the visual " + std::string(visualPath) + " in place";
    return -1;
  }
  return count;
}

}  // namespace quarn
