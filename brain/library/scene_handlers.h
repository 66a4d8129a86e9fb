#pragma once
// The instructions that act on the running project's 3D scene: fog, clipping, the device's
// dithering and highlights, the background, lights, cameras, animation frames, shadows and
// the visual pick. Each takes any 32-bit arguments: an element of another kind than the one
// named, or a loose-frame handle, answers 0 and changes nothing.

#include "brain/library/library_binding.h"

namespace quarn::handlers {

// Fog from `start` to `end` (position units; start no further than end).
int32_t fogSet(Engine* engine, int32_t start, int32_t end, int32_t, int32_t, int32_t);
int32_t fogStart(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t fogEnd(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
// The far clip in position units.
int32_t clipDistance(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t fogEffectSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);
int32_t fogColorSet(Engine* engine, int32_t r, int32_t g, int32_t b, int32_t, int32_t);
int32_t ditheringSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);
int32_t specularSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);
int32_t flatsPrioritySet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);
int32_t background3dSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);
int32_t backgroundColourSet(Engine* engine, int32_t r, int32_t g, int32_t b, int32_t, int32_t);
int32_t backgroundColor(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t lightColorSet(Engine* engine, int32_t e, int32_t r, int32_t g, int32_t b, int32_t);
int32_t lightColorRed(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t lightColorGreen(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t lightColorBlue(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t lightIntensitySet(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t);
int32_t lightIntensity(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t cameraFov(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t cameraFovSet(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t);
// Adds speed to the element's animation phase; each whole 256 moves one frame on (back for a
// negative speed), round within frames first..last (0: the element's first or last frame).
int32_t animate(Engine* engine, int32_t e, int32_t speed, int32_t first, int32_t last, int32_t);
int32_t animationFrameSet(Engine* engine, int32_t e, int32_t n, int32_t, int32_t, int32_t);
// A shadow of the element: a dark, half-transparent copy of its meshes under the shadow root
// that follows it, drawn in each camera's shadow pass just behind what casts it.
int32_t vShadowCreate(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// -1 when e is the element last found under the mouse pointer, else 0.
int32_t visualPicked(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kSceneBindings[] = {
    bind<&fogSet>("fog_set"),
    bind<&fogStart>("fog_start"),
    bind<&fogEnd>("fog_end"),
    bind<&clipDistance>("clip_distance"),
    bind<&fogEffectSet>("fogeffect_set"),
    bind<&fogColorSet>("fog_color_set"),
    bind<&ditheringSet>("dithering_set"),
    bind<&specularSet>("specular_set"),
    bind<&flatsPrioritySet>("flats_priority_set"),
    bind<&background3dSet>("background3d_set"),
    bind<&backgroundColourSet>("3dbg_color_set"),
    bind<&backgroundColor>("background_color"),
    bind<&lightColorSet>("light_color_set"),
    bind<&lightColorRed>("light_color_red"),
    bind<&lightColorGreen>("light_color_green"),
    bind<&lightColorBlue>("light_color_blue"),
    bind<&lightIntensitySet>("light_intensity_set"),
    bind<&lightIntensity>("light_intensity"),
    bind<&cameraFov>("camera_fov"),
    bind<&cameraFovSet>("camera_fov_set"),
    bind<&animate>("animate"),
    bind<&animationFrameSet>("animation_frame_set"),
    bind<&vShadowCreate>("v_shadow_create"),
    bind<&visualPicked>("visual_picked"),
};

}  // namespace quarn::handlers
