/*
 * Out-of-line default constructor and destructor of the scene state.
 */
#include "scene/scene_state.h"

namespace quarn {

SceneState::SceneState() = default;
SceneState::~SceneState() = default;

}  // namespace quarn
