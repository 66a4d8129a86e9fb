#pragma once
// The editor-side state of one task: the project in memory, the editor settings and the
// current paths, and the path the project came from.

#include <string>

#include "project/current_paths.h"
#include "project/editor_settings.h"
#include "project/project_state.h"

namespace quarn {

struct ProjectSession {
  ProjectState project;
  EditorSettings settings;
  CurrentPaths paths;
  std::string projectPath;    // as runmode.ini names it
  std::string baseDirectory;  // kept here so the contexts built from it can hold a view
};

}  // namespace quarn
