/*
 * Draws one run frame. With a window, an opened device and a renderer, it binds the back surface,
 * draws the rear 2D layers, updates the scene from the element records and the spline frames,
 * draws the scene and then the front layers, and finally presents. Without any of these, it only
 * updates the scene.
 */
#include "app/run_frame_draw.h"

#include "core/engine.h"
#include "platform/platform_state.h"
#include "platform/run_control.h"
#include "project/project_session.h"
#include "scene/layers_2d.h"
#include "scene/scene_draw.h"
#include "scene/scene_state.h"
#include "scene/scene_update.h"
#include "scene/spline_frames.h"
#include "world/world_state.h"

namespace quarn {

void drawRunFrame(Engine& engine) {
  SceneState& scene = *engine.scene;
  const int32_t count = engine.session->project.elementCount();
  FramePresenter& presenter = engine.platform->presenter;
  std::string error;
  // The short-circuit order matters: openDevice runs only when a window exists, and renderer() is
  // checked only after the device has opened.
  if (presenter.window() == nullptr || !presenter.openDevice(error) || presenter.renderer() == nullptr) {
    // No device to draw with: the scene still follows the elements, so picking stays right.
    if (!error.empty() || presenter.window() != nullptr)
      noteMissing(engine, "Drawing without a 3D device (" + error + presenter.rendererError() + ")");
    updateScene(scene, engine.memory, count);
    placeSplineFrames(scene, engine.world->splines);
    return;
  }
  gfx::BackSurface& surface = presenter.backSurface();
  surface.bind();
  drawLayersBeforeScene(engine);
  updateScene(scene, engine.memory, count);
  placeSplineFrames(scene, engine.world->splines);
  drawScene(scene, *presenter.renderer(), engine.memory, count, surface.height());
  drawLayersAfterScene(engine);
  // On the first frame the picture is left in the back surface and not presented.
  if (engine.run.firstFrame) return;  // the run's first draw is silent
  if (!presenter.presentBackSurface(error)) engine.log.warn(error);
}

}  // namespace quarn
