#pragma once
// SceneState: what a project run builds for drawing, kept for the length of the run. The
// resources loaded for each element's slots, the scene-layer objects made from them, and the
// scene settings brains change. Created with the Engine; filled by the run's load and
// initialise steps and emptied when the run ends.

#include "scene/visual_resources.h"

namespace quarn {

struct SceneState {
  VisualResources visuals;  // the parts of visual and x visual elements, by resource slot
};

}  // namespace quarn
