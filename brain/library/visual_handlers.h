#pragma once
// The instructions that act on the meshes of visuals in the 3D scene: face colours, surface
// materials, what lies under the mouse pointer or across a line of sight, and how the scene's
// roots order what they draw. An element that is not a visual (or x visual), or a loose-frame
// handle, answers 0 and changes nothing.

#include "brain/library/library_binding.h"

namespace quarn::handlers {

// Every face of the visual e shows now takes the colour r, g, b (0-255 each, clamped); each
// face keeps its own transparency.
int32_t visualColorSet(Engine* engine, int32_t e, int32_t r, int32_t g, int32_t b, int32_t);
// The same with the opacity a as well (255 opaque, 0 invisible).
int32_t visualRgbaSet(Engine* engine, int32_t e, int32_t r, int32_t g, int32_t b, int32_t a);
// The handle of the element last found under the mouse pointer, 0 for none.
int32_t visualPickedGet(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
// The same, but only when that element's id shares a bit with mask; else 0.
int32_t visualPickedGetEx(Engine* engine, int32_t mask, int32_t, int32_t, int32_t, int32_t);
// The first element in element order, other than a and b, drawn now, whose visual's bounding
// sphere the straight line from a's position to b's meets; 0 when the line is clear.
int32_t visualRay(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t);
// Remembers a surface: highlight colour r, g, b (0-255), highlight sharpness `power` (0: no
// highlight) and the light the surface gives off itself, `glow` (0-255, grey).
int32_t materialSet(Engine* engine, int32_t r, int32_t g, int32_t b, int32_t power, int32_t glow);
// Gives every mesh of the visual e shows the surface remembered by material_set.
int32_t materialApply(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// How the sorted root (flat shapes, translucent visuals) orders its meshes: 0 in element
// order, 1 nearest first, 2 farthest first; other values change nothing.
int32_t sortModeSet(Engine* engine, int32_t mode, int32_t, int32_t, int32_t, int32_t);
// The same for the world root's solid meshes.
int32_t polySortModeSet(Engine* engine, int32_t mode, int32_t, int32_t, int32_t, int32_t);

// e's frame (a visual, x visual or flat shape) turns to face each camera before that camera
// draws: a flat picture that always shows its front. Once on, it stays for the run.
int32_t makeFlat(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// The textured meshes of the visual e shows reflect their texture as an environment map: its
// coordinates follow each camera's view of the surface instead of the mesh's own.
int32_t envMapUpdate(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kVisualBindings[] = {
    bind<&visualColorSet>("visual_color_set"),
    bind<&visualRgbaSet>("visual_rgba_set"),
    bind<&visualPickedGet>("visual_picked_get"),
    bind<&visualPickedGetEx>("visual_picked_get_ex"),
    bind<&visualRay>("visual_ray"),
    bind<&materialSet>("material_set"),
    bind<&materialApply>("material_apply"),
    bind<&sortModeSet>("sort_mode_set"),
    bind<&polySortModeSet>("poly_sort_mode_set"),
    bind<&makeFlat>("make_flat"),
    bind<&envMapUpdate>("env_map_update"),
};

}  // namespace quarn::handlers
