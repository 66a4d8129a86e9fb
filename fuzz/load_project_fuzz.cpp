// Arbitrary bytes as a project file (and, split off at a marker, its collision file): loaded,
// saved and loaded again. Nothing may crash, hang or write outside its buffer, and a project
// always ends up with 1 to 256 elements whose lines fit their strings.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/engine_memory.h"
#include "core/string_state.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "fuzz/fuzz_check.h"

namespace {

using quarn::fuzz::check;

void writeBytes(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void checkProject(const quarn::ProjectState& project) {
  check(project.lastElement >= 0 && project.lastElement < quarn::kElementCount);
  for (int32_t e = 0; e <= project.lastElement; ++e) {
    int32_t n = project.line(e).length;
    check(n >= 0 && n <= quarn::kEngineStringCapacity);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("quarn-load-project-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d / "brains");
    return d;
  }();
  static EngineMemory memory;
  static StringState st(memory);

  std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kColMarker = "\n#col#\n";
  size_t split = input.find(kColMarker);
  std::string base = dir.string() + "/";
  std::filesystem::remove(dir / "p.col");
  writeBytes(dir / "p.prj", input.substr(0, split));
  if (split != std::string_view::npos) writeBytes(dir / "p.col", input.substr(split + kColMarker.size()));

  ProjectState project;
  takeProjectLines(project, st.stack);
  ProjectContext context;
  context.baseDirectory = base;
  context.warn = [](std::string_view) {};
  LoadProject(memory, st, project, context, base + "p.prj");
  checkProject(project);
  check(SaveProject(memory, st, project, context, base + "q.prj"));
  check(LoadProject(memory, st, project, context, base + "q.prj") == ProjectLoad::Loaded);
  checkProject(project);
  releaseProjectLines(project, st.stack);
  check(st.stack.slotsInUse() == 0);

  // Working brain files pile up otherwise.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "brains"))
    std::filesystem::remove(entry.path());
  return 0;
}
