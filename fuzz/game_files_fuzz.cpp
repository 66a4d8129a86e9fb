// Arbitrary bytes as the files a game folder is compiled from or played with: an .x model's
// texture names, a visual's part lines, a multi-project list and a level with levels.crc.
// Whatever the bytes, names never carry a folder and nothing is written outside the folder.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/staged_file.h"
#include "project/game_files.h"
#include "project/level_integrity.h"
#include "project/multi_project_list.h"
#include "fuzz/fuzz_check.h"

using quarn::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  namespace fs = std::filesystem;
  std::string bytes(reinterpret_cast<const char*>(data), size);

  for (const std::string& name : textureNames(bytes)) {
    check(name.find('/') == std::string::npos && name.find('\\') == std::string::npos);
    check(name.size() > 4);
  }
  checkLevel("level001.prj", bytes, bytes);

  static const std::string dir = [] {
    std::string d = "/tmp/game_files_fuzz_" + std::to_string(getpid()) + "/";
    fs::create_directories(d + "game");
    return d;
  }();
  replaceFile(dir + "in.v3d", bytes);
  copyVisual(dir + "in.v3d", dir + "game/out.v3d", dir, false, {});
  // Only hash-named files and the visual itself land in the game folder.
  for (const fs::directory_entry& e : fs::directory_iterator(dir + "game")) {
    std::string name = e.path().filename().string();
    check(name == "out.v3d" || (name.size() == 12 && name.ends_with(".dat")));
    fs::remove(e.path());
  }
  MultiProjectList list;
  loadList(list, dir + "in.v3d", dir);
  for (const std::string& entry : list.entries) listField(entry, list_field::kPassOn);
  return 0;
}
