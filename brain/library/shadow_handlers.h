#pragma once
// The instructions that make and change shadows: shadows cast by a light onto a plane, and the
// shadows `v_shadow_create` makes, their colour and darkness, following another frame of their
// element, and removing them all. An element without a shadow, or a loose-frame handle,
// answers 0 and changes nothing. An element has one shadow at a time.

#include "brain/library/library_binding.h"

namespace quarn::handlers {

// How dark e's shadow is: v of 255 (0 invisible, 255 fully black; made at 128).
int32_t vShadowFactor(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t);
// Every shadow goes; the shadow pass stops until the next `v_shadow_create`.
int32_t vShadowDelete(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
// e's shadow takes the colour r, g, b and the opacity a (0-255 each).
int32_t vShadowSet(Engine* engine, int32_t e, int32_t r, int32_t g, int32_t b, int32_t a);
// e's shadow takes the shape of the frame e shows now (after its animation frame changed),
// keeping its colour; it then follows that frame.
int32_t vShadowUpdate(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);

// The plane that shadows made next by `shadow_add` fall on passes through (x, y, z) (position
// units; the origin at the start of a run).
int32_t shadowLocationSet(Engine* engine, int32_t x, int32_t y, int32_t z, int32_t, int32_t);
// That plane's normal is (x, y, z), any length (straight up at the start); (0, 0, 0) changes
// nothing.
int32_t shadowOrientationSet(Engine* engine, int32_t x, int32_t y, int32_t z, int32_t, int32_t);
// e's visual casts a shadow from the light element `light` onto the plane set now: its shape
// flattened along the light's rays, following e and the light every frame.
int32_t shadowAdd(Engine* engine, int32_t e, int32_t light, int32_t, int32_t, int32_t);

// A box of `width` along x and z and `height` along y (position units) centred where e stands
// now, and staying there: once a run has any, only visuals inside one of them show their
// shadows. At most kShadowVolumeCap; another, a size below 1 or no element adds nothing.
int32_t vShadowVolumeAdd(Engine* engine, int32_t e, int32_t width, int32_t height, int32_t, int32_t);
// Every volume goes: shadows are cast everywhere again.
int32_t vShadowVolumeReset(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kShadowBindings[] = {
    bind<&shadowAdd>("shadow_add"),
    bind<&shadowLocationSet>("shadow_location_set"),
    bind<&shadowOrientationSet>("shadow_orientation_set"),
    bind<&vShadowFactor>("v_shadow_factor"),
    bind<&vShadowDelete>("v_shadow_delete"),
    bind<&vShadowSet>("v_shadow_set"),
    bind<&vShadowUpdate>("v_shadow_update"),
    bind<&vShadowVolumeAdd>("v_shadow_volume_add"),
    bind<&vShadowVolumeReset>("v_shadow_volume_reset"),
};

}  // namespace quarn::handlers
