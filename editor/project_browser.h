#pragma once
// The project browser: picks a project from the resource kits, the sub-folders of the
// program folder's projects/, and deletes projects on request.

#include <cstdint>
#include <string>
#include <vector>

namespace quarn {

struct Engine;

inline constexpr int32_t kBrowserRowsPerPage = 30;
inline constexpr size_t kBrowserDisplayLength = 75;

struct ProjectRow {
  std::string display;   // name without ".prj" and its description, at most 75 characters
  std::string fileName;  // the .prj file in the kit folder
};

// The kits: the sub-folders of `projectsFolder`, in byte order of their lower-cased names.
std::vector<std::string> listKits(const std::string& projectsFolder);
// The first line of the kit's descrptn.txt, or "Resource description not found!".
std::string kitDescription(const std::string& kitFolder);
// One row per .prj file directly in the kit folder, sorted as the kits are.
std::vector<ProjectRow> listKitProjects(const std::string& kitFolder);
// A project's description: its leading ";" lines' texts joined by spaces.
std::string projectDescription(const std::string& projectPath);

// The browser screen: the chosen project's path (kit folder + file name), or "" when the
// user cancels. The kit and page shown are kept in the editor settings (lines 16 and 17).
std::string browseProjects(Engine& engine);

}  // namespace quarn
