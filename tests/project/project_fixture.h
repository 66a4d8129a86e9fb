/*
 * Each test's scratch folder gets brains, projects and data subfolders before anything runs, and
 * the project's line storage is taken from the string state's stack for the fixture's lifetime.
 */
#pragma once
// A program folder in a scratch directory with engine memory, a project and a context whose
// warnings are collected, for the project file tests.

#include <filesystem>
#include <string>
#include <vector>

#include "core/engine_memory.h"
#include "core/string_state.h"
#include "project/project_state.h"
#include "tests/support/test_support.h"
#include "world/element_line.h"

namespace quarn::test {

struct ProjectFixture {
  ProjectFixture() {
    std::filesystem::create_directories(dir / "brains");
    std::filesystem::create_directories(dir / "projects");
    std::filesystem::create_directories(dir / "data");
    // Paired with releaseProjectLines in the destructor, on the same stack.
    takeProjectLines(project, st.stack);
    context.baseDirectory = base;
    context.warn = [this](std::string_view w) { warnings.emplace_back(w); };
  }
  ~ProjectFixture() { releaseProjectLines(project, st.stack); }

  std::string path(const std::string& relative) const { return base + relative; }
  // Reads field n of the line of the given element as text, through lineFieldText.
  std::string field(int32_t element, int32_t n) { return lineFieldText(st, project.line(element), n); }
  // True if any collected warning contains part as a substring.
  bool warned(std::string_view part) const {
    for (const std::string& w : warnings) {
      if (w.find(part) != std::string::npos) return true;
    }
    return false;
  }

  // Members are built in declaration order: dir exists before base reads its path, and memory
  // exists before st is constructed from it.
  ScratchDir dir;
  std::string base = dir.str();
  EngineMemory memory;
  StringState st{memory};
  ProjectState project;
  ProjectContext context;
  std::vector<std::string> warnings;
};

// Fixtures are read from the source tree named by the QUARN_SOURCE_DIR macro, not from the scratch
// folder.
inline std::filesystem::path fixturePath(const std::string& name) {
  return std::filesystem::path(QUARN_SOURCE_DIR) / "tests/project/fixtures" / name;
}

}  // namespace quarn::test
