/*
 * Gives tests private temporary folders and whole-file byte reads and writes; the data folder
 * paths come from the build-time macros QUARN_STUDIO_DIR and QUARN_TESTDATA_DIR.
 */
#include "tests/support/test_support.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace quarn::test {

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  // The process id plus a per-process counter keeps folders apart across parallel test processes
  // and across several objects in one process.
  path_ = std::filesystem::temp_directory_path() /
          ("quarn-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // Clears anything left under the same name before creating the folder, so it starts empty.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::filesystem::path studioDir() { return QUARN_STUDIO_DIR; }
std::filesystem::path testdataDir() { return QUARN_TESTDATA_DIR; }

}  // namespace quarn::test
