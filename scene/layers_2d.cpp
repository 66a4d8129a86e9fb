/*
 * Draws the engine's 2D layers onto the back surface around the 3D scene. Before the scene it
 * draws FRAME pictures and background fills. After the scene it draws the shown picture, sprites,
 * counters, the text list, the debug bar and a one-frame flash. Each phase first checks whether it
 * has anything to draw, then copies the back surface into a PixelCanvas (or starts that canvas
 * black), draws on it and uploads it again. load2dResources loads pictures per slot into
 * Layers2dState; an element finds its pictures by the slot of its current frame. A FRAME element
 * keeps its countdown in clip.x1, and a counter element keeps its layout in its clip fields.
 */
#include "scene/layers_2d.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/engine.h"
#include "platform/platform_state.h"
#include "scene/scene_state.h"
#include "scene/sprite_run_list.h"
#include "world/element_handle.h"
#include "world/element_init.h"
#include "world/element_kinds.h"
#include "world/element_line.h"
#include "world/world_state.h"

namespace quarn {

namespace {

// FRAME pictures are drawn in this display mode only (640 x 480, 16-bit).
constexpr int32_t kFrameDisplayMode = 1;
// The bar along the bottom of the canvas that shows the debug value, with its fill and text
// colours.
constexpr int32_t kDebugBarHeight = 18;
constexpr uint32_t kDebugBarColour = 0x000055;
constexpr uint32_t kDebugTextColour = 0xFFFFFF;

Layers2dState& layers(Engine& engine) { return engine.scene->layers2d; }

// The back surface into the canvas. False when there is none to draw on (no device): the
// phase is skipped, and the log says so once a run.
bool lockSurface(Engine& engine, bool startBlack) {
  Layers2dState& state = layers(engine);
  FramePresenter& presenter = engine.platform->presenter;
  std::string error;
  if (!presenter.deviceOpen() && !presenter.openDevice(error)) {
    if (!state.surfaceMissing) engine.log.warn("The 2D layers are not drawn: " + error);
    state.surfaceMissing = true;
    return false;
  }
  gfx::BackSurface& surface = presenter.backSurface();
  PixelCanvas& canvas = state.canvas;
  // The canvas is rebuilt whenever the surface's size or depth changes, so that the copy below
  // matches it.
  if (canvas.width != surface.width() || canvas.height != surface.height() || canvas.bits != surface.bits())
    canvas = makeCanvas(surface.width(), surface.height(), surface.bits());
  if (startBlack) {
    canvas = makeCanvas(surface.width(), surface.height(), surface.bits());
  } else {
    std::vector<uint8_t> rgba = surface.readPixels();
    // A read-back shorter than width x height x 4 RGBA bytes cancels the phase instead of reading
    // past its end.
    if (rgba.size() < static_cast<size_t>(canvas.width) * canvas.height * 4) return false;
    canvasFromRgba(canvas, rgba.data());
  }
  return true;
}

// Converts the canvas into the RGBA buffer kept in the state and uploads that buffer at the canvas
// size.
void unlockSurface(Engine& engine) {
  Layers2dState& state = layers(engine);
  canvasToRgba(state.canvas, state.rgba);
  engine.platform->presenter.backSurface().upload(state.rgba.data(), state.canvas.width, state.canvas.height);
}

bool drawnOfKind(const EngineMemory& memory, const ElementRecord& r, uint32_t tag) {
  return isDrawn(r) && elementKindTag(memory, r) == tag;
}

// The slot of the current frame, so an animated element draws the picture of the frame it is on.
int32_t slotOf(const EngineMemory& memory, const ElementRecord& r) {
  return slotNumber(memory, r.current_frame);
}

// Copies the top-left overlap of the frame picture row by row; a picture of another depth is left
// out.
void copyFrame(PixelCanvas& canvas, const FramePicture& frame) {
  if (frame.bits != canvas.bits) return;
  const int32_t bpp = canvas.bytesPerPixel();
  const int32_t w = std::min(frame.width, canvas.width), h = std::min(frame.height, canvas.height);
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(canvas.row(y), frame.pixels.data() + static_cast<size_t>(y) * frame.width * bpp,
                static_cast<size_t>(w) * bpp);
}

}  // namespace

// Any kind other than the four 2D kinds returns 0 without loading. The surface format follows the
// presenter's back buffer: any depth but 32 is taken as 16, and the pitch is one back-buffer row.
int32_t load2dResources(Engine& engine, const ResourceLoadRequest& request, bool animationFrames) {
  switch (static_cast<ProjectKind>(request.kind)) {
    case ProjectKind::Sprite:
    case ProjectKind::Frame:
    case ProjectKind::Background:
    case ProjectKind::Counter:
      break;
    default:
      return 0;
  }
  const FramePresenter& presenter = engine.platform->presenter;
  SurfaceFormat format;
  format.bits = presenter.backDepth() == 32 ? 32 : 16;
  format.pitch = presenter.backWidth() * (format.bits / 8);
  std::string aspect = lineFieldText(engine.strings, request.line, line_field::kAspect);
  WarningSink warn = [&engine](std::string_view text) { engine.log.warn(text); };
  return layers(engine).pictures.load(engine.memory, request.kind, aspect, request.firstSlot, format,
                                      animationFrames, warn);
}

void drawLayersBeforeScene(Engine& engine) {
  Layers2dState& state = layers(engine);
  const EngineMemory& memory = engine.memory;
  const ElementRecord* table = elementTable(memory);
  // The clamp keeps a bad lastElement from walking past the element table.
  const int32_t last = std::min(engine.world->lastElement, kElementCount - 1);
  const bool frames = engine.platform->settings.displayMode == kFrameDisplayMode;
  // Nothing to draw leaves the surface as it is, without reading it back.
  bool any = engine.run.firstFrame;
  for (int32_t i = 0; i <= last && !any; ++i) {
    const ElementRecord& r = table[i];
    any = drawnOfKind(memory, r, kTagBackground) ||
          (frames && drawnOfKind(memory, r, kTagFrame) && r.clip.x1 > 0);
  }
  if (!any) return;
  // The run's first frame starts from black: nothing of the editor's screen shows through.
  if (!lockSurface(engine, engine.run.firstFrame)) return;
  PixelCanvas& canvas = state.canvas;
  ElementRecord* records = elementTable(memory);
  if (frames) {
    for (int32_t i = 0; i <= last; ++i) {
      ElementRecord& r = records[i];
      if (!drawnOfKind(memory, r, kTagFrame) || r.clip.x1 <= 0) continue;
      // Each draw uses up one step of the countdown set by resetFrameCountdowns; a count of 3
      // shows the picture in three runs of this phase.
      --r.clip.x1;
      if (const FramePicture* frame = state.pictures.frame(slotOf(memory, r))) copyFrame(canvas, *frame);
    }
  }
  // Backgrounds fill their clip rectangles after the frames are drawn, so they cover the frames
  // where the two overlap.
  for (int32_t i = 0; i <= last; ++i) {
    const ElementRecord& r = records[i];
    if (!drawnOfKind(memory, r, kTagBackground)) continue;
    fillCanvas(canvas, r.clip.x1, r.clip.y1, r.clip.x2, r.clip.y2,
               canvasPixel(state.pictures.backgroundColour(slotOf(memory, r)), canvas.bits));
  }
  unlockSurface(engine);
}

void drawLayersAfterScene(Engine& engine) {
  Layers2dState& state = layers(engine);
  const EngineMemory& memory = engine.memory;
  // Nothing to draw leaves the surface as it is, without reading it back.
  bool any = engine.run.debugRequested || state.flashColour >= 0 || state.shownPicture.width > 0 ||
             !state.text.empty();
  const ElementRecord* records = elementTable(memory);
  for (int32_t i = 0; i <= std::min(engine.world->lastElement, kElementCount - 1) && !any; ++i)
    any = drawnOfKind(memory, records[i], kTagSprite) || drawnOfKind(memory, records[i], kTagCounter);
  // frameCounter still advances here, so a highlighted sprite's blink keeps time on frames with
  // nothing drawn.
  if (!any) {
    ++state.frameCounter;
    return;
  }
  if (!lockSurface(engine, false)) return;
  PixelCanvas& canvas = state.canvas;
  const PixelCanvas& shown = state.shownPicture;
  // The shown picture replaces the scene image only when it matches the canvas's size and depth;
  // it was built at the back surface's size when showPicture was called.
  if (shown.width == canvas.width && shown.height == canvas.height && shown.bits == canvas.bits)
    canvas.bytes = shown.bytes;
  const ElementRecord* table = elementTable(memory);
  const int32_t last = std::min(engine.world->lastElement, kElementCount - 1);
  // Elements are drawn in table order, so a later element covers an earlier one.
  for (int32_t i = 0; i <= last; ++i) {
    const ElementRecord& r = table[i];
    if (!isDrawn(r)) continue;
    const uint32_t tag = elementKindTag(memory, r);
    const bool translucent = (r.flags & kFlagTranslucent) != 0;
    if (tag == kTagSprite) {
      const SpriteImage* sprite = state.pictures.sprite(slotOf(memory, r));
      if (sprite == nullptr || sprite->bits != canvas.bits) continue;
      SpriteInk ink;
      ink.translucent = translucent;
      // The highlighted sprite is drawn in one solid colour that alternates each frame between its
      // palette entries 255 and 0.
      if (i == state.highlightSprite) {
        ink.solid = true;
        ink.solidPixel = sprite->palette[(state.frameCounter & 1) ? 255 : 0];
      }
      drawRunList(canvas, sprite->runs, r.position.x, r.position.y,
                  {r.clip.x1, r.clip.y1, r.clip.x2, r.clip.y2}, ink);
    } else if (tag == kTagCounter) {
      const GlyphStrip* glyphs = state.pictures.glyphs(slotOf(memory, r));
      if (glyphs == nullptr) continue;
      // A counter element reuses its fields: credits is the value, clip.x1 the first place value,
      // clip.y1 the separator's place value, and a non-zero clip.x2 turns the sign on.
      drawCounter(canvas, *glyphs, r.position.x, r.position.y, r.credits, r.clip.x1, r.clip.y1,
                  r.clip.x2 != 0, translucent);
    }
  }
  std::string problem;
  // textMissing keeps this warning to once until clearLayers2d resets it.
  if (!state.text.draw(canvas, &problem) && !state.textMissing) {
    engine.log.warn("The text list is not drawn: " + problem);
    state.textMissing = true;
  }
  if (engine.run.debugRequested) {
    const std::string line = debugLineText(engine.run.debugValue);
    // The text starts 2 pixels in and 1 pixel below the bar's top, 16 pixels high.
    int32_t top = canvas.height - kDebugBarHeight;
    fillCanvas(canvas, 0, top, canvas.width - 1, canvas.height - 1,
               canvasPixel(kDebugBarColour, canvas.bits));
    state.text.drawLine(canvas, line, 2, top + 1, kDebugBarHeight - 2, kDebugTextColour);
  }
  // The flash is drawn last, over everything, and is reset to -1 (none), so it lasts one frame.
  if (state.flashColour >= 0) {
    fillCanvas(canvas, 0, 0, canvas.width - 1, canvas.height - 1,
               canvasPixel(static_cast<uint32_t>(state.flashColour), canvas.bits));
    state.flashColour = -1;
  }
  unlockSurface(engine);
  ++state.frameCounter;
}

// Arms every switched-on FRAME element, or only the drawn ones, to show its picture `count` more
// times; drawLayersBeforeScene counts clip.x1 down.
void resetFrameCountdowns(Engine& engine, int32_t count, bool visibleOnly) {
  const EngineMemory& memory = engine.memory;
  ElementRecord* records = elementTable(memory);
  const int32_t last = std::min(engine.world->lastElement, kElementCount - 1);
  for (int32_t i = 0; i <= last; ++i) {
    ElementRecord& r = records[i];
    if (elementKindTag(memory, r) != kTagFrame || (r.flags & kFlagOn) == 0) continue;
    if (visibleOnly && !isDrawn(r)) continue;
    r.clip.x1 = count;
  }
}

// Stores the picture scaled (nearest pixel) to the back surface's size and depth; a null or empty
// picture clears it. A 320 x 240 picture on a 640 x 480 surface repeats each source pixel as a 2 x
// 2 block, since the source row is y x 240 / 480.
void showPicture(Engine& engine, const uint32_t* argb, int32_t w, int32_t h) {
  Layers2dState& state = layers(engine);
  const FramePresenter& presenter = engine.platform->presenter;
  if (argb == nullptr || w <= 0 || h <= 0) {
    state.shownPicture = {};
    return;
  }
  PixelCanvas& out = state.shownPicture;
  out = makeCanvas(presenter.backWidth(), presenter.backHeight(), presenter.backDepth());
  for (int32_t y = 0; y < out.height; ++y) {
    const uint32_t* src = argb + static_cast<size_t>(static_cast<int64_t>(y) * h / out.height) * w;
    uint8_t* row = out.row(y);
    for (int32_t x = 0; x < out.width; ++x) {
      // The alpha byte is masked off before the pixel is converted for the canvas depth.
      uint32_t p = canvasPixel(src[static_cast<int64_t>(x) * w / out.width] & 0xFFFFFF, out.bits);
      std::memcpy(row + static_cast<size_t>(x) * out.bytesPerPixel(), &p, out.bytesPerPixel());
    }
  }
}

// For example, -1 gives "Debug value: -1 (HEX: 0xFFFFFFFF)".
std::string debugLineText(int32_t value) {
  char line[64];
  std::snprintf(line, sizeof line, "Debug value: %d (HEX: 0x%08X)", value, static_cast<uint32_t>(value));
  return line;
}

void startTextList(Engine& engine) { layers(engine).text.startList(); }

// Returns the 2D layers to their starting state and arms the once-only warnings again.
void clearLayers2d(Engine& engine) {
  Layers2dState& state = layers(engine);
  state.pictures.clear();
  state.text.reset();
  state.frameCounter = 0;
  state.highlightSprite = -1;
  state.flashColour = -1;
  state.shownPicture = {};
  state.surfaceMissing = false;
  state.textMissing = false;
}

}  // namespace quarn
