#pragma once
// 2D instructions: printing into the frame's text list, sprite clipping and sizes, FRAME
// redraws, picking sprites and counters with the mouse, placing a sprite over a 3D point,
// showing a picture at once and flashing the screen. They act on the run's 2D layers
// (scene/layers_2d.h); an element handle that names no element (or a loose frame) gives 0
// and changes nothing.

#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// print (s, font, x, y): s in the current colour at (x, y) with font 0..15. A string handle
// whose buffer is free prints nothing.
int32_t print(Engine* engine, int32_t s, int32_t font, int32_t x, int32_t y, int32_t);
// print_num (value, decimals, font, x, y): value / 10^decimals with that many decimals.
int32_t printNum(Engine* engine, int32_t value, int32_t decimals, int32_t font, int32_t x, int32_t y);
// color_set (r, g, b): the colour of what is printed from now on.
int32_t colorSet(Engine* engine, int32_t r, int32_t g, int32_t b, int32_t, int32_t);
// font_set (font, name, height, weight): font 0..15 becomes the family `name` (a string; a
// missing one keeps the family), `height` pixels tall (0 or less keeps 28; at most 512),
// of `weight` 1..1000 (0 or less keeps 400; 700 is bold).
int32_t fontSet(Engine* engine, int32_t font, int32_t name, int32_t height, int32_t weight, int32_t);
// clear: forgets what this tick has printed so far.
int32_t clearText(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);

// sprite_clip_set (e, x1, x2, y1, y2): the clip words x1, y1, x2, y2 (note the order).
int32_t spriteClipSet(Engine* engine, int32_t e, int32_t x1, int32_t x2, int32_t y1, int32_t y2);
int32_t spriteClipX1(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t spriteClipY1(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t spriteClipX2(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t spriteClipY2(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// sprite_dim_x, sprite_dim_y (e): the width and height of the sprite's picture now shown;
// 0 for an element that is no sprite.
int32_t spriteDimX(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t spriteDimY(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);

// frame_refresh (e): a FRAME element's picture is drawn again in the next 4 frames.
int32_t frameRefresh(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// frame_refresh_all: the same for every FRAME element that is on and visible.
int32_t frameRefreshAll(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);

// sprite_3d_pos (s, x, y, z, c): sprite s is centred on the screen point where the world
// position (x, y, z) is seen through camera element c (its position and rotation; the whole
// screen as its view, with the view angle its camera data gives). -1 when the point is in
// front of the camera and the sprite was moved; 0 (nothing changed) otherwise.
int32_t sprite3dPos(Engine* engine, int32_t s, int32_t x, int32_t y, int32_t z, int32_t c);
// sprite_picked (s): -1 when the mouse points at a pixel the sprite draws (inside its clip
// rectangle, not a transparent one) and the sprite is on and visible; 0 otherwise.
int32_t spritePicked(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t);
// counter_picked (c): -1 when the mouse is inside the rectangle the counter's glyphs cover
// and the counter is on, visible and drawn; 0 otherwise.
int32_t counterPicked(Engine* engine, int32_t c, int32_t, int32_t, int32_t, int32_t);
// bmp_show (s): the picture file s (PCX, BMP ...) covers the whole screen, scaled to it, in
// every frame from the next on: over the 3D scene and under the sprites, counters and text (a
// title or menu picture). -1 when shown; a string naming no readable picture (said in the log)
// or no string hides it again and answers 0.
int32_t bmpShow(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t);
// flash (colour): the next frame drawn is covered by the colour (a Windows colour value,
// r + 256 g + 65536 b), over everything; a negative colour takes back a flash not yet drawn.
int32_t flash(Engine* engine, int32_t colour, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kScreenBindings[] = {
    bind<&print>("print"),
    bind<&printNum>("print_num"),
    bind<&colorSet>("color_set"),
    bind<&fontSet>("font_set"),
    bind<&clearText>("clear"),
    bind<&spriteClipSet>("sprite_clip_set"),
    bind<&spriteClipX1>("sprite_clip_x1"),
    bind<&spriteClipY1>("sprite_clip_y1"),
    bind<&spriteClipX2>("sprite_clip_x2"),
    bind<&spriteClipY2>("sprite_clip_y2"),
    bind<&spriteDimX>("sprite_dim_x"),
    bind<&spriteDimY>("sprite_dim_y"),
    bind<&frameRefresh>("frame_refresh"),
    bind<&frameRefreshAll>("frame_refresh_all"),
    bind<&sprite3dPos>("sprite_3d_pos"),
    bind<&spritePicked>("sprite_picked"),
    bind<&counterPicked>("counter_picked"),
    bind<&bmpShow>("bmp_show"),
    bind<&flash>("flash"),
};

}  // namespace quarn::handlers
