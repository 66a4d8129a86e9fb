#pragma once
// Working brain files: every element's brain is copied to a numbered file of its own while the
// project is loaded, so that editing or compiling never touches the project file.

#include <string>

#include "project/project_state.h"

namespace quarn {

// BaseDirectory + "brains/" + n + ".bra" (in a stand-alone game BaseDirectory + n + ".bra"),
// with n counting up from 1 for the life of the process.
std::string NextWorkingBrainPath(ProjectState& project, const ProjectContext& context);

}  // namespace quarn
