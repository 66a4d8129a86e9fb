#include "project/working_brains.h"

namespace quarn {

std::string NextWorkingBrainPath(ProjectState& project, const ProjectContext& context) {
  std::string path(context.baseDirectory);
  if (!context.standAlone) path += "brains/";
  path += std::to_string(project.nextWorkingBrain++);
  path += ".bra";
  return path;
}

}  // namespace quarn
