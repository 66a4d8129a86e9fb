#pragma once
// The 2D layers of a run's frame, composed on the back surface around the 3D scene.
//
// Before the 3D scene: the FRAME pictures (640 x 480, while their redraw countdown lasts),
// then the BACKGROUND fills in element order (the scene fills the cameras' viewports in
// background mode 2 and up before any camera draws, scene/scene_draw.h). After the 3D scene:
// the picture of `bmp_show`, the sprites and counters in element order, the text list the
// printing instructions filled during the tick, the debug line and a pending flash. Each
// phase reads the back surface into a CPU-side copy in its own pixel layout (RGB565 in 16-bit
// modes, RGBA8 in 32-bit ones), draws there with exact integer arithmetic and writes it back
// (docs/2d-layers.md tells why).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/picture_slots.h"
#include "scene/pixel_canvas.h"
#include "scene/text_layer.h"

namespace quarn {

struct Engine;
struct ResourceLoadRequest;

// What the 2D layers keep for a run: the pictures loaded for the 2D kinds' slots, the text
// list and its fonts, and the editor's sprite highlight.
struct Layers2dState {
  PictureSlots pictures;
  TextLayer text;
  int32_t frameCounter = 0;      // frames drawn in this run (the highlight alternates with it)
  int32_t highlightSprite = -1;  // element drawn highlighted (the editor's selection), -1: none
  // `bmp_show`: a picture scaled to the surface, drawn over the 3D scene and under the
  // sprites in every frame while it is set (empty: none).
  PixelCanvas shownPicture;
  int64_t flashColour = -1;     // `flash`: covers the next frame drawn (0x00RRGGBB), -1: none
  bool surfaceMissing = false;  // the back surface could not be read: said once a run
  bool textMissing = false;     // no font could be opened: said once a run
  PixelCanvas canvas;           // the back surface while a phase draws on it
  std::vector<uint8_t> rgba;
};

// Step A for the 2D kinds (5 sprite, 6 frame, 7 background, 8 counter): fills the element's
// slots from its aspect and answers how many it took; 0 for any other kind. A sprite loads its
// numbered animation frames only when `animationFrames` is set.
int32_t load2dResources(Engine& engine, const ResourceLoadRequest& request, bool animationFrames = true);

// Before the 3D scene: FRAME pictures, then backgrounds.
void drawLayersBeforeScene(Engine& engine);
// After the 3D scene: the shown picture, sprites and counters, the text list, the debug line
// when a brain asked for it, and a pending flash.
void drawLayersAfterScene(Engine& engine);

// FRAME countdowns after the run's silent first draw, and after a lost surface is restored
// (or a brain asks for a redraw).
inline constexpr int32_t kFrameRedrawAfterStart = 2;
inline constexpr int32_t kFrameRedrawRefresh = 4;

// The countdown of every FRAME element that is on becomes `count` (2 after the run's silent
// first draw; 4 when the surface was lost). With `visibleOnly`, only those also visible.
void resetFrameCountdowns(Engine& engine, int32_t count, bool visibleOnly);

// `bmp_show`: the picture (0xAARRGGBB pixels, w x h) is shown over the whole surface from the
// next frame on, scaled to it; with no pixels, none is.
void showPicture(Engine& engine, const uint32_t* argb, int32_t w, int32_t h);

// The debug line's text: "Debug value: -2 (HEX: 0xFFFFFFFE)".
std::string debugLineText(int32_t value);

// Empties the text list: the start of every tick.
void startTextList(Engine& engine);

// Forgets the run's pictures and fonts: the end of the run.
void clearLayers2d(Engine& engine);

}  // namespace quarn
