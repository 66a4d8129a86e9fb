#include "project/working_brains.h"

#include <filesystem>

namespace quarn {

std::string NextWorkingBrainPath(ProjectState& project, const ProjectContext& context) {
  std::string folder(context.baseDirectory);
  if (!context.standAlone) {
    folder += "brains/";
    // Without the folder every working brain would fail to be written, and the brains would
    // be gone from the project at its next save.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
  }
  return folder + std::to_string(project.nextWorkingBrain++) + ".bra";
}

}  // namespace quarn
