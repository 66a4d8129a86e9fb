/*
 * Carries the 2D instructions: printing text and choosing fonts, sprite clip rectangles and sizes,
 * frame redraw requests, placing a sprite over a 3D point, mouse picking of sprites and counters,
 * showing a picture file and a screen flash. Text goes to the TextLayer in the scene's layers2d.
 * String arguments are read through stringArgument from the brain library's buffers. Sprite and
 * counter handlers use recordOfKind, so a handle of another kind answers 0. Picking tests the
 * platform's current mouse position against where the element is drawn.
 */
#include "brain/library/screen_handlers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "brain/library/buffer_table.h"
#include "brain/library/element_access.h"
#include "brain/library/library_state.h"
#include "platform/picture_file.h"
#include "platform/platform_state.h"
#include "scene/layers_2d.h"
#include "scene/scene_state.h"
#include "scene/sprite_run_list.h"
#include "world/element_kinds.h"

namespace quarn::handlers {

namespace {

// Requested heights above this are cut to it, and 0 or below picks the default height.
constexpr int32_t kMaxFontHeight = 512;
constexpr double kUnitsPerTurn = 184320.0;
// The view's half width over its depth when a camera carries no camera data: a view field
// of 240 / 2^8.
constexpr double kDefaultViewSlope = 240.0 / 256.0;

Layers2dState& layers(Engine* engine) { return engine->scene->layers2d; }

// The record when the handle names an element whose current slot has that kind tag.
ElementRecord* recordOfKind(Engine* engine, int32_t handle, uint32_t tag) {
  ElementRecord* r = record(engine, handle);
  return r != nullptr && elementKindTag(engine->memory, *r) == tag ? r : nullptr;
}

int32_t slotOf(Engine* engine, const ElementRecord& r) { return slotNumber(engine->memory, r.current_frame); }

const SpriteImage* spriteOf(Engine* engine, const ElementRecord& r) {
  return layers(engine).pictures.sprite(slotOf(engine, r));
}

// A vector turned back by an angle (1/512 degree) in one plane: the inverse of the scene's
// plane rotation (a' = cos a + sin b, b' = cos b - sin a).
void unturn(double& a, double& b, int32_t angle) {
  // The angle becomes negated radians, so unturning reverses a turn by the same angle. An angle of
  // 46080 is a quarter turn.
  double t = -angle * 2.0 * std::numbers::pi / kUnitsPerTurn;
  double c = std::cos(t), s = std::sin(t);
  double na = c * a + s * b, nb = c * b - s * a;
  a = na;
  b = nb;
}

// The camera's view slope from its camera data (word 12 holds -(2^k)).
double viewSlope(Engine* engine, const ElementRecord& camera) {
  const ResourceSlot* slot = resourceSlot(engine->memory, camera.current_frame);
  if (slot == nullptr || slot->kind_tag != kTagCamera) return kDefaultViewSlope;
  // Mapping 112 bytes covers word 12 at byte 48.
  const uint8_t* data = engine->memory.host(slot->camera.camera_data, 112);
  if (data == nullptr) return kDefaultViewSlope;
  int32_t f;
  std::memcpy(&f, data + 12 * 4, 4);
  // A word of -256 gives 240/256, the same as the default. A word of 0 or above falls back to the
  // default.
  return f < 0 ? 240.0 / -static_cast<double>(f) : kDefaultViewSlope;
}

}  // namespace

int32_t print(Engine* engine, int32_t s, int32_t font, int32_t x, int32_t y, int32_t) {
  // A string argument that does not resolve prints nothing.
  std::optional<std::string_view> text = stringArgument(engine->memory, brainLibrary(*engine).buffers, s);
  if (text) layers(engine).text.print(*text, font, x, y);
  return 0;
}

int32_t printNum(Engine* engine, int32_t value, int32_t decimals, int32_t font, int32_t x, int32_t y) {
  layers(engine).text.printNumber(value, decimals, font, x, y);
  return 0;
}

int32_t colorSet(Engine* engine, int32_t r, int32_t g, int32_t b, int32_t, int32_t) {
  layers(engine).text.setColour(r, g, b);
  return 0;
}

int32_t fontSet(Engine* engine, int32_t font, int32_t name, int32_t height, int32_t weight, int32_t) {
  // Font slots run from 0 to kFontCount - 1; any other number changes nothing.
  if (font < 0 || font >= kFontCount) return 0;
  TextLayer& text = layers(engine).text;
  // Starting from the slot's current choice means an empty or unreadable name keeps the family
  // already set.
  FontChoice choice = text.font(font);
  std::optional<std::string_view> family =
      stringArgument(engine->memory, brainLibrary(*engine).buffers, name);
  if (family && !family->empty()) choice.name = std::string(*family);
  choice.height = height > 0 ? std::min(height, kMaxFontHeight) : kDefaultFontHeight;
  // Weights above 1000 are cut to 1000, and 0 or below picks the default.
  choice.weight = weight > 0 ? std::min(weight, 1000) : kDefaultFontWeight;
  text.setFont(font, choice);
  return 0;
}

int32_t clearText(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  layers(engine).text.startList();
  return 0;
}

int32_t spriteClipSet(Engine* engine, int32_t e, int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
  // Arguments arrive as x1, x2, y1, y2, but the clip keeps them as x1, y1, x2, y2. extra_a and
  // extra_b are carried over unchanged.
  if (ElementRecord* r = record(engine, e)) r->clip = {x1, y1, x2, y2, r->clip.extra_a, r->clip.extra_b};
  return 0;
}
int32_t spriteClipX1(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const ElementRecord* r = record(engine, e);
  return r ? r->clip.x1 : 0;
}
int32_t spriteClipY1(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const ElementRecord* r = record(engine, e);
  return r ? r->clip.y1 : 0;
}
int32_t spriteClipX2(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const ElementRecord* r = record(engine, e);
  return r ? r->clip.x2 : 0;
}
int32_t spriteClipY2(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const ElementRecord* r = record(engine, e);
  return r ? r->clip.y2 : 0;
}

int32_t spriteDimX(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const ElementRecord* r = recordOfKind(engine, e, kTagSprite);
  return r ? resourceSlot(engine->memory, r->current_frame)->sprite.width : 0;
}
int32_t spriteDimY(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const ElementRecord* r = recordOfKind(engine, e, kTagSprite);
  return r ? resourceSlot(engine->memory, r->current_frame)->sprite.height : 0;
}

int32_t frameRefresh(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  // A frame is marked by writing kFrameRedrawRefresh into its clip.x1 word, the same value
  // frameRefreshAll passes for every frame.
  if (ElementRecord* r = recordOfKind(engine, e, kTagFrame)) r->clip.x1 = kFrameRedrawRefresh;
  return 0;
}

int32_t frameRefreshAll(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  resetFrameCountdowns(*engine, kFrameRedrawRefresh, true);
  return 0;
}

int32_t sprite3dPos(Engine* engine, int32_t s, int32_t x, int32_t y, int32_t z, int32_t c) {
  ElementRecord* sprite = recordOfKind(engine, s, kTagSprite);
  const ElementRecord* camera = record(engine, c);
  if (sprite == nullptr || camera == nullptr) return 0;
  // The offsets from the camera are taken in doubles, so large coordinates cannot overflow.
  double dx = static_cast<double>(x) - camera->position.x, dy = static_cast<double>(y) - camera->position.y,
         dz = static_cast<double>(z) - camera->position.z;
  // The camera turns by x, then z, then y: the point is turned back in the reverse order.
  unturn(dz, dx, camera->rotation.y);
  unturn(dy, dx, camera->rotation.z);
  unturn(dz, dy, camera->rotation.x);
  // A point level with or behind the camera has no place on screen; the sprite stays where it was
  // and 0 is answered.
  if (dz <= 0) return 0;
  const FramePresenter& presenter = engine->platform->presenter;
  double w = presenter.backWidth(), h = presenter.backHeight();
  // The larger back-buffer side spans the view. With an 800 by 600 buffer and the default slope,
  // scale is 400 / 0.9375, about 426.7.
  double scale = std::max(w, h) / 2 / viewSlope(engine, *camera);
  // Screen y grows downward, hence the minus.
  double sx = w / 2 + dx / dz * scale, sy = h / 2 - dy / dz * scale;
  // Results that are not finite, or lie far off screen, are refused rather than rounded into an
  // int32.
  if (!std::isfinite(sx) || !std::isfinite(sy) || std::abs(sx) > 1e9 || std::abs(sy) > 1e9) return 0;
  const ResourceSlot* slot = resourceSlot(engine->memory, sprite->current_frame);
  // Subtracting half the sprite's width and height centres it on the point.
  sprite->position.x = static_cast<int32_t>(std::lround(sx)) - slot->sprite.width / 2;
  sprite->position.y = static_cast<int32_t>(std::lround(sy)) - slot->sprite.height / 2;
  // -1 means the sprite was moved.
  return -1;
}

int32_t spritePicked(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  const ElementRecord* r = recordOfKind(engine, s, kTagSprite);
  // A sprite that is not drawn cannot be picked.
  if (r == nullptr || !isDrawn(*r)) return 0;
  const SpriteImage* sprite = spriteOf(engine, *r);
  if (sprite == nullptr) return 0;
  const MouseState& mouse = engine->platform->mouse;
  // The mouse is tested against the sprite's run list and bits, placed at its position and limited
  // by its clip corners.
  return runListCovers(sprite->runs, sprite->bits, r->position.x, r->position.y,
                       {r->clip.x1, r->clip.y1, r->clip.x2, r->clip.y2}, mouse.x, mouse.y)
             ? -1
             : 0;
}

int32_t counterPicked(Engine* engine, int32_t c, int32_t, int32_t, int32_t, int32_t) {
  const ElementRecord* r = recordOfKind(engine, c, kTagCounter);
  if (r == nullptr || !isDrawn(*r)) return 0;
  const GlyphStrip* strip = layers(engine).pictures.glyphs(slotOf(engine, *r));
  if (strip == nullptr) return 0;
  const FramePresenter& presenter = engine->platform->presenter;
  const int64_t x = r->position.x, y = r->position.y;
  // Where drawCounter draws nothing, nothing can be picked.
  if (x < 0 || x >= presenter.backWidth() || y < 0 || y + strip->height >= presenter.backHeight()) return 0;
  // The picked box is the width counterWidth gives from the credits and clip words, by the strip's
  // height.
  const int64_t width = counterWidth(*strip, r->credits, r->clip.x1, r->clip.y1, r->clip.x2 != 0);
  const MouseState& mouse = engine->platform->mouse;
  return mouse.x >= x && mouse.x < x + width && mouse.y >= y && mouse.y < y + strip->height ? -1 : 0;
}

int32_t bmpShow(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  std::optional<std::string_view> path = stringArgument(engine->memory, brainLibrary(*engine).buffers, s);
  std::optional<Picture> picture;
  // An empty path, like a file that cannot be read, hides the picture and answers 0.
  if (path && !path->empty()) {
    std::string problem;
    picture = readPicture(*path, &problem);
    // A read failure goes to the log as a warning, not to the run-time errors, so the run carries
    // on.
    if (!picture) engine->log.warn("bmp_show: \"" + std::string(*path) + "\" cannot be read: " + problem);
  }
  if (!picture) {
    showPicture(*engine, nullptr, 0, 0);
    return 0;
  }
  // Rows are copied top-down into one ARGB word per pixel, at index y * width + x.
  std::vector<uint32_t> argb(static_cast<size_t>(picture->width) * picture->height);
  for (int32_t y = 0; y < picture->height; ++y)
    for (int32_t x = 0; x < picture->width; ++x)
      argb[static_cast<size_t>(y) * picture->width + x] = picture->argbAt(x, y);
  showPicture(*engine, argb.data(), picture->width, picture->height);
  // -1 means a picture is now shown.
  return -1;
}

int32_t flash(Engine* engine, int32_t colour, int32_t, int32_t, int32_t, int32_t) {
  // A negative colour stores -1; any other colour is converted by fromWindowsColour.
  layers(engine).flashColour =
      colour < 0 ? int64_t{-1} : int64_t{fromWindowsColour(static_cast<uint32_t>(colour))};
  return 0;
}

}  // namespace quarn::handlers
