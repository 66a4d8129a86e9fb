#pragma once
// The project file (.prj) and its companion collision channel file (.col).
//
// A .prj holds, in order: ";" + header text; the element count; one element line per element
// (paths relative, "./"); the trailer line (background image | number | shared list); and the
// brain section, "@" + i followed by the lines of element i's brain. In memory paths are
// absolute and every element's brain lives in a working brain file named by field 4.

#include <cstdint>
#include <string_view>

#include "core/engine_memory.h"
#include "core/string_state.h"
#include "project/project_state.h"

namespace quarn {

enum class ProjectLoad {
  Loaded,      // read from the file
  NewProject,  // no file: a new project holding the default camera
  Unreadable,  // a file that could not be read at all; a new project was set up instead
};

// Loads the whole project: element lines, trailer, brains (into working brain files) and the
// .col. What cannot be used is skipped or defaulted and reported through context.warn.
ProjectLoad LoadProject(const EngineMemory& memory, StringState& st, ProjectState& project,
                        const ProjectContext& context, std::string_view path);

// Saves the whole project and its .col. Both files are written beside their targets first and
// only renamed into place when both were written completely; on failure (false) the previous
// files stay as they were.
bool SaveProject(const EngineMemory& memory, StringState& st, const ProjectState& project,
                 const ProjectContext& context, std::string_view path);

// Header, count, element lines first..last and their brains (numbered from @0), without a
// trailer and without a .col.
bool SaveElementRange(StringState& st, const ProjectState& project, const ProjectContext& context,
                      std::string_view path, std::string_view header, int32_t first, int32_t last);

// Every element line whose field 4 still names a brain source (".brn") gets a fresh working
// brain file copied from it, and field 4 is set to that file. A "-" left in field 4 (a new
// project's default camera: its brain would be kept in the project, but there is none) gets an
// empty working brain, so that it compiles as the empty brain it is.
void copyBrainSources(StringState& st, ProjectState& project, const ProjectContext& context);

}  // namespace quarn
