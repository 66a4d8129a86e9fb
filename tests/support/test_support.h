#pragma once
// Helpers shared by the tests: scratch folders and whole-file reads.

#include <filesystem>
#include <string>

namespace quarn::test {

// A fresh, empty folder under the system temp folder, removed when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string() + "/"; }  // with the trailing "/" paths carry
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& bytes);

std::filesystem::path studioDir();
std::filesystem::path testdataDir();

}  // namespace quarn::test
