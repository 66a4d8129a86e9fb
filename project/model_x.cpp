#include "project/model_x.h"

#include <assimp/BaseImporter.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/game_folder_files.h"

namespace quarn {

namespace {

// A compressed .x file is a list of deflate blocks, each up to 32 KB unpacked; the importer
// reserves room for every block it counts before unpacking. Capping the block count caps that
// reservation, however small the blocks are packed.
constexpr size_t kMaxCompressedBlocks = 2048;
constexpr size_t kXHeaderBytes = 16;

bool fail(std::string* problem, std::string text) {
  if (problem) *problem = std::move(text);
  return false;
}

bool compressedBlocksFit(std::span<const uint8_t> bytes, std::string* problem) {
  if (bytes.size() < kXHeaderBytes) return true;  // the importer refuses it
  std::string_view format(reinterpret_cast<const char*>(bytes.data()) + 8, 4);
  if (format != "tzip" && format != "bzip") return true;
  // Past the header: a 6-byte word the importer skips, then blocks of (size, magic, data).
  size_t at = kXHeaderBytes + 6, blocks = 0;
  while (at + 3 < bytes.size()) {
    size_t size = bytes[at] | (size_t{bytes[at + 1]} << 8);
    at += 4 + size;
    if (++blocks > kMaxCompressedBlocks)
      return fail(problem, "compressed .x model unpacks to more than 64 MB");
  }
  return true;
}

bool finite(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

std::optional<XModel> convert(const aiScene& scene, std::string* problem) {
  XModel model;
  if (scene.mNumMeshes > kMaxXMeshes) {
    fail(problem, "too many meshes");
    return std::nullopt;
  }
  size_t vertices = 0, faces = 0;
  for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
    const aiMesh* in = scene.mMeshes[m];
    if (!in || !(in->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;  // points and lines
    vertices += in->mNumVertices;
    faces += in->mNumFaces;
    if (vertices > kMaxXVertices || faces > kMaxXFaces) {
      fail(problem, "too many vertices or faces");
      return std::nullopt;
    }
    XMesh out;
    out.material = in->mMaterialIndex;
    if (out.material >= scene.mNumMaterials) {
      fail(problem, "mesh names a material that does not exist");
      return std::nullopt;
    }
    if (!in->mVertices) continue;
    out.positions.reserve(in->mNumVertices);
    for (unsigned v = 0; v < in->mNumVertices; ++v) {
      const aiVector3D& p = in->mVertices[v];
      if (!finite(p.x, kMaxXCoordinate) || !finite(p.y, kMaxXCoordinate) || !finite(p.z, kMaxXCoordinate)) {
        fail(problem, "a vertex coordinate is not a number or out of range");
        return std::nullopt;
      }
      out.positions.push_back({p.x, p.y, p.z});
    }
    if (in->mTextureCoords[0]) {
      for (unsigned v = 0; v < in->mNumVertices; ++v) {
        const aiVector3D& t = in->mTextureCoords[0][v];
        // Texture coordinates repeat, so only finiteness matters; a wild value still draws.
        out.uvs.push_back({std::isfinite(t.x) ? t.x : 0.0f, std::isfinite(t.y) ? t.y : 0.0f});
      }
    }
    if (in->mColors[0]) {
      for (unsigned v = 0; v < in->mNumVertices; ++v) {
        const aiColor4D& c = in->mColors[0][v];
        auto unit = [](float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 1.0f; };
        out.colours.push_back({unit(c.r), unit(c.g), unit(c.b), unit(c.a)});
      }
    }
    for (unsigned f = 0; f < in->mNumFaces; ++f) {
      const aiFace& face = in->mFaces[f];
      if (face.mNumIndices != 3) continue;  // triangulated; points and lines are left out
      std::array<uint32_t, 3> t{face.mIndices[0], face.mIndices[1], face.mIndices[2]};
      for (uint32_t i : t) {
        if (i >= in->mNumVertices) {
          fail(problem, "a face names a vertex that does not exist");
          return std::nullopt;
        }
      }
      out.triangles.push_back(t);
    }
    if (!out.triangles.empty()) model.meshes.push_back(std::move(out));
  }
  for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
    const aiMaterial* in = scene.mMaterials[m];
    XMaterial out;
    aiColor4D c;
    auto unit = [](float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f; };
    if (in && in->Get(AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS)
      out.diffuse = {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
    float opacity = 1.0f;
    if (in && in->Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS && std::isfinite(opacity))
      out.diffuse[3] = std::clamp(opacity, 0.0f, 1.0f);
    if (in && in->Get(AI_MATKEY_COLOR_EMISSIVE, c) == AI_SUCCESS)
      out.emissive = {unit(c.r), unit(c.g), unit(c.b)};
    float power = 0.0f;
    if (in && in->Get(AI_MATKEY_SHININESS, power) == AI_SUCCESS && std::isfinite(power))
      out.specularPower = std::clamp(power, 0.0f, 1000.0f);
    aiString texture;
    if (in && in->GetTextureCount(aiTextureType_DIFFUSE) > 0 &&
        in->GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS) {
      out.texture.assign(texture.C_Str(), strnlen(texture.C_Str(), texture.length));
      for (char& ch : out.texture)
        if (ch == '\\') ch = '/';
    }
    model.materials.push_back(std::move(out));
  }
  if (model.materials.empty()) model.materials.emplace_back();
  if (model.meshes.empty()) {
    fail(problem, "no faces");
    return std::nullopt;
  }
  return model;
}

// The import itself, in whatever process calls it.
std::optional<XModel> importModelX(std::span<const uint8_t> bytes, std::string* problem) {
  Assimp::Importer importer;
  // Only the X importer may see the bytes: every other importer is taken out, so no other
  // format's parser can be reached by a file that claims to be something else.
  size_t keep = importer.GetImporterIndex(".x");
  if (keep == static_cast<size_t>(-1)) {
    fail(problem, "the model library has no .x importer");
    return std::nullopt;
  }
  Assimp::BaseImporter* x = importer.GetImporter(keep);
  std::vector<Assimp::BaseImporter*> others;
  for (size_t i = 0; i < importer.GetImporterCount(); ++i)
    if (importer.GetImporter(i) != x) others.push_back(importer.GetImporter(i));
  for (Assimp::BaseImporter* other : others) {
    importer.UnregisterLoader(other);
    delete other;  // unregistering hands the importer back to us
  }
  // The importer turns the file's left-handed axes into right-handed ones; turning them back
  // (and the winding with them) gives the engine's axes and clockwise front faces.
  const unsigned flags = aiProcess_Triangulate | aiProcess_PreTransformVertices | aiProcess_SortByPType |
                         aiProcess_MakeLeftHanded | aiProcess_FlipWindingOrder |
                         aiProcess_ValidateDataStructure;
  const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), flags, "x");
  if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
    fail(problem, std::string("not a readable .x model: ") + importer.GetErrorString());
    return std::nullopt;
  }
  return convert(*scene, problem);
}

// --- Running the import in a child process -------------------------------------------------
// The importer is a large parser of a hostile format, and the packaged version faults on some
// damaged files (a skin weight naming a vertex that does not exist). It therefore runs in a
// forked child with a memory cap and a time limit, and hands back the model as plain arrays,
// which the parent checks again. A fault, a hang or a huge allocation in the importer costs a
// refused model, never the engine.

constexpr int kImportSeconds = 20;
constexpr uint64_t kImportMemoryBytes = uint64_t{1} << 30;  // beyond what the child already maps
constexpr uint32_t kSerialMagic = 0x584d4f44;

class Writer {
 public:
  void u32(uint32_t v) { bytes(&v, 4); }
  void f32(float v) { bytes(&v, 4); }
  void str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    bytes(s.data(), s.size());
  }
  void bytes(const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
  std::string out;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool u32(uint32_t& v) { return bytes(&v, 4); }
  bool f32(float& v) { return bytes(&v, 4) && std::isfinite(v); }
  bool count(uint32_t& v, size_t cap) { return u32(v) && v <= cap; }
  bool str(std::string& s) {
    uint32_t n;
    if (!count(n, 4096) || in_.size() < n) return false;
    s.assign(in_.substr(0, n));
    in_.remove_prefix(n);
    return true;
  }
  bool bytes(void* p, size_t n) {
    if (in_.size() < n) return false;
    std::memcpy(p, in_.data(), n);
    in_.remove_prefix(n);
    return true;
  }
  bool done() const { return in_.empty(); }

 private:
  std::string_view in_;
};

std::string serialise(const std::optional<XModel>& model, const std::string& problem) {
  Writer w;
  w.u32(kSerialMagic);
  w.u32(model ? 1 : 0);
  if (!model) {
    w.str(problem.substr(0, 4096));
    return w.out;
  }
  w.u32(static_cast<uint32_t>(model->materials.size()));
  for (const XMaterial& m : model->materials) {
    for (float v : m.diffuse) w.f32(v);
    for (float v : m.emissive) w.f32(v);
    w.f32(m.specularPower);
    w.str(m.texture.substr(0, 4096));
  }
  w.u32(static_cast<uint32_t>(model->meshes.size()));
  for (const XMesh& mesh : model->meshes) {
    w.u32(mesh.material);
    w.u32(static_cast<uint32_t>(mesh.positions.size()));
    w.bytes(mesh.positions.data(), mesh.positions.size() * sizeof(mesh.positions[0]));
    w.u32(static_cast<uint32_t>(mesh.uvs.size()));
    w.bytes(mesh.uvs.data(), mesh.uvs.size() * sizeof(mesh.uvs[0]));
    w.u32(static_cast<uint32_t>(mesh.colours.size()));
    w.bytes(mesh.colours.data(), mesh.colours.size() * sizeof(mesh.colours[0]));
    w.u32(static_cast<uint32_t>(mesh.triangles.size()));
    w.bytes(mesh.triangles.data(), mesh.triangles.size() * sizeof(mesh.triangles[0]));
  }
  return w.out;
}

// The child's answer, checked as strictly as a file: counts capped, numbers finite, indices in
// range.
std::optional<XModel> deserialise(std::string_view bytes, std::string* problem) {
  Reader r(bytes);
  uint32_t magic = 0, ok = 0;
  if (!r.u32(magic) || magic != kSerialMagic || !r.u32(ok)) {
    fail(problem, "the model importer gave no answer");
    return std::nullopt;
  }
  if (!ok) {
    std::string why;
    fail(problem, r.str(why) ? why : "the model importer gave no answer");
    return std::nullopt;
  }
  XModel model;
  auto bad = [&]() {
    fail(problem, "the model importer gave a damaged answer");
    return std::nullopt;
  };
  uint32_t materials;
  if (!r.count(materials, kMaxXMeshes) || materials == 0) return bad();
  model.materials.resize(materials);
  for (XMaterial& m : model.materials) {
    for (float& v : m.diffuse)
      if (!r.f32(v)) return bad();
    for (float& v : m.emissive)
      if (!r.f32(v)) return bad();
    if (!r.f32(m.specularPower) || !r.str(m.texture)) return bad();
  }
  uint32_t meshes;
  size_t vertices = 0, faces = 0;
  if (!r.count(meshes, kMaxXMeshes) || meshes == 0) return bad();
  model.meshes.resize(meshes);
  for (XMesh& mesh : model.meshes) {
    uint32_t n;
    if (!r.u32(mesh.material) || mesh.material >= materials) return bad();
    if (!r.count(n, kMaxXVertices) || (vertices += n) > kMaxXVertices) return bad();
    mesh.positions.resize(n);
    if (!r.bytes(mesh.positions.data(), n * sizeof(mesh.positions[0]))) return bad();
    for (const auto& p : mesh.positions)
      for (float v : p)
        if (!finite(v, kMaxXCoordinate)) return bad();
    uint32_t uvs, colours;
    if (!r.count(uvs, kMaxXVertices) || (uvs != 0 && uvs != n)) return bad();
    mesh.uvs.resize(uvs);
    if (!r.bytes(mesh.uvs.data(), uvs * sizeof(mesh.uvs[0]))) return bad();
    if (!r.count(colours, kMaxXVertices) || (colours != 0 && colours != n)) return bad();
    mesh.colours.resize(colours);
    if (!r.bytes(mesh.colours.data(), colours * sizeof(mesh.colours[0]))) return bad();
    for (const auto& t : mesh.uvs)
      for (float v : t)
        if (!std::isfinite(v)) return bad();
    for (const auto& c : mesh.colours)
      for (float v : c)
        if (!std::isfinite(v)) return bad();
    uint32_t t;
    if (!r.count(t, kMaxXFaces) || (faces += t) > kMaxXFaces || t == 0) return bad();
    mesh.triangles.resize(t);
    if (!r.bytes(mesh.triangles.data(), t * sizeof(mesh.triangles[0]))) return bad();
    for (const auto& tri : mesh.triangles)
      for (uint32_t i : tri)
        if (i >= n) return bad();
  }
  if (!r.done()) return bad();
  return model;
}

[[maybe_unused]] uint64_t mappedBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  unsigned long long pages = 0;
  if (f) {
    if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

[[noreturn]] void runChild(int out, std::span<const uint8_t> bytes) {
  // A fault in the importer ends the child by its signal, quietly: no handler inherited from
  // the engine (or a sanitizer runtime) reports it as if the engine had crashed.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, SIG_DFL);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // Sanitizer runtimes reserve terabytes of address space up front; under them the cap is left
  // off rather than starving the child.
  rlimit cap{};
  cap.rlim_cur = cap.rlim_max = mappedBytes() + kImportMemoryBytes;
  setrlimit(RLIMIT_AS, &cap);
#endif
  std::string why;
  std::optional<XModel> model;
  try {
    model = importModelX(bytes, &why);
  } catch (...) {
    why = "the model importer failed";
  }
  std::string answer = serialise(model, why);
  const char* p = answer.data();
  size_t left = answer.size();
  while (left > 0) {
    ssize_t n = ::write(out, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  _exit(0);
}

std::optional<XModel> importIsolated(std::span<const uint8_t> bytes, std::string* problem) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    fail(problem, "cannot start the model importer");
    return std::nullopt;
  }
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    fail(problem, "cannot start the model importer");
    return std::nullopt;
  }
  if (child == 0) {
    close(fds[0]);
    runChild(fds[1], bytes);
  }
  close(fds[1]);
  std::string answer;
  bool timedOut = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kImportSeconds);
  char buffer[65536];
  while (true) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timedOut = ready == 0;
      break;
    }
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
    if (answer.size() > (size_t{64} << 20)) break;  // more than any capped model can need
  }
  close(fds[0]);
  if (timedOut) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) {
    fail(problem, "the model importer took longer than " + std::to_string(kImportSeconds) + " s");
    return std::nullopt;
  }
  if (WIFSIGNALED(status)) {
    fail(problem, "the model importer failed on this file (signal " + std::to_string(WTERMSIG(status)) + ")");
    return std::nullopt;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    fail(problem,
         "the model importer failed on this file (exit " + std::to_string(WEXITSTATUS(status)) + ")");
    return std::nullopt;
  }
  return deserialise(answer, problem);
}

}  // namespace

std::optional<XModel> parseModelX(std::span<const uint8_t> bytes, std::string* problem) {
  if (bytes.size() > kMaxXFileBytes) {
    fail(problem, "model larger than 32 MB");
    return std::nullopt;
  }
  if (bytes.size() < kXHeaderBytes || std::memcmp(bytes.data(), "xof ", 4) != 0) {
    fail(problem, "not a .x model (no \"xof \" header)");
    return std::nullopt;
  }
  if (!compressedBlocksFit(bytes, problem)) return std::nullopt;
  return importIsolated(bytes, problem);
}

std::optional<XModel> readModelX(std::string_view path, std::string* problem) {
  std::string where(path);
  if (path.size() < 3 || path[path.size() - 2] != '.' || (path.back() != 'x' && path.back() != 'X')) {
    fail(problem, where + ": not a .x file name");
    return std::nullopt;
  }
  std::string bytes;
  switch (readStoredFile(path, kMaxXFileBytes, bytes)) {
    case FileRead::Ok:
      break;
    case FileRead::Missing:
      fail(problem, where + ": no such model file");
      return std::nullopt;
    case FileRead::TooLarge:
      fail(problem, where + ": model larger than 32 MB");
      return std::nullopt;
    case FileRead::Unreadable:
      fail(problem, where + ": model cannot be read");
      return std::nullopt;
  }
  std::string why;
  std::optional<XModel> model =
      parseModelX(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &why);
  if (!model) fail(problem, where + ": " + why);
  return model;
}

}  // namespace quarn
