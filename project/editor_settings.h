#pragma once
// The editor settings file (quarn.ini in the data folder): twenty lines of editor state kept
// from one run to the next. Loading it loads the current paths file first; saving it saves
// the current paths file after it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "project/current_paths.h"
#include "world/warning_sink.h"

namespace quarn {

inline constexpr int kEditorSettingsLines = 20;

struct EditorSettings {
  // Lines 1-3: the view state shared by the virtual editor and the run pipeline.
  int32_t viewMode = 0;  // 0 = normal perspective
  int32_t viewZoom = 512;
  int32_t viewValue = 0;
  // Lines 4-7: the brain text editor.
  int32_t brainFirstLine = 0;
  int32_t brainTextLength = 0;
  int32_t brainCursorColumn = 0;
  int32_t brainCursorRow = 0;
  std::array<int32_t, 4> brainHeaderValues{};  // lines 8-11
  std::array<int32_t, 2> editorValues{};       // lines 12, 13
  int32_t brainRuntimeValue = 0;               // line 14
  int32_t runPipelineValue = 0;                // line 15
  int32_t kitNumber = 0;                       // line 16: resource kit of the project browser
  int32_t kitPage = 0;                         // line 17
  std::string text;                            // line 18
  std::string projectHeader;                   // line 19: header text of the current project
  int32_t lastValue = 0;                       // line 20
};

std::string editorSettingsFile(std::string_view dataDirectory);  // data + "quarn.ini"

// Missing file: lines 1-3 take 0, 512 and 0 and everything else keeps its value. Lines that
// are missing or not numbers keep their values too, and are reported.
void LoadEditorSettings(EditorSettings& settings, CurrentPaths& paths, std::string_view dataDirectory,
                        std::string_view baseDirectory, const WarningSink& warn = {});
// Writes quarn.ini and then, with `withCurrentPaths`, the current paths file. A finished game
// leaves the current paths alone: they are the studio's last choices in each resource folder,
// which a game has neither the folders nor any use for.
bool SaveEditorSettings(const EditorSettings& settings, const CurrentPaths& paths,
                        std::string_view dataDirectory, std::string_view baseDirectory,
                        const WarningSink& warn = {}, bool withCurrentPaths = true);

}  // namespace quarn
