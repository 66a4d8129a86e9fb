#pragma once
// The instructions that change the shadows `v_shadow_create` makes: their colour and darkness,
// following another frame of their element, and removing them all. An element without a
// shadow, or a loose-frame handle, answers 0 and changes nothing.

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

inline constexpr HandlerBinding kShadowBindings[] = {
    bind<&vShadowFactor>("v_shadow_factor"),
    bind<&vShadowDelete>("v_shadow_delete"),
    bind<&vShadowSet>("v_shadow_set"),
    bind<&vShadowUpdate>("v_shadow_update"),
};

}  // namespace quarn::handlers
