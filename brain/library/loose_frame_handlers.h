#pragma once
// Loose frames: 3D frames a brain makes while the project runs, named by negative handles
// (scene/loose_frames.h). x_load shows an .x model, x_clone a copy of what an element or
// another loose frame shows; the motion and state instructions move, turn, show and hide them
// as they do elements (position, rotation, on, off, show, hide). Every instruction here that
// is given a handle that names no live loose frame changes nothing and answers 0.

#include "brain/library/library_binding.h"
#include "world/element_record.h"

namespace quarn {
struct LooseFrame;
}

namespace quarn::handlers {

// The live loose frame a handle names, null for anything else (also without a built scene).
LooseFrame* looseOf(Engine* engine, int32_t handle);
// Its position or rotation, for the motion instructions; null for any other field, and for a
// handle that names no live loose frame.
Vec3i* looseVector(Engine* engine, int32_t handle, Vec3i ElementRecord::*field);

// A new loose frame showing the .x model in the file s, standing where e stands and turned as
// e is (e an element or a loose frame; anything else: the origin, unturned). Its handle, or 0
// when the file is missing, refused or damaged (the log says why) or the cap is reached.
int32_t xLoad(Engine* engine, int32_t s, int32_t e, int32_t, int32_t, int32_t);
// A new loose frame showing a copy of what `source` draws now (a visual or x visual element's
// frame, or a loose frame), standing where e stands. 0 when source draws no mesh.
int32_t xClone(Engine* engine, int32_t source, int32_t e, int32_t, int32_t, int32_t);
// The loose frame goes from the scene; its handle names nothing from then on.
int32_t xKill(Engine* engine, int32_t h, int32_t, int32_t, int32_t, int32_t);
// -1 when h (a loose frame or an element) is what the mouse pointer last found, else 0.
int32_t xPicked(Engine* engine, int32_t h, int32_t, int32_t, int32_t, int32_t);
// The point where the last pick hit, along axis 0 (x), 1 (y) or 2 (z), in position units.
int32_t xPickPt(Engine* engine, int32_t axis, int32_t, int32_t, int32_t, int32_t);
// Element e goes to the point (x, y, z) of loose frame h's own axes (position units) and takes
// h's rotation: an element carried by a loose frame.
int32_t xElementGet(Engine* engine, int32_t h, int32_t e, int32_t x, int32_t y, int32_t z);
// The element that is drawn, or the loose frame that is shown, whose position lies nearest the
// point (x, y, z), within r (all in position units); elements first on a tie. 0 for none.
int32_t elementFind(Engine* engine, int32_t x, int32_t y, int32_t z, int32_t r, int32_t);

inline constexpr HandlerBinding kLooseFrameBindings[] = {
    bind<&xLoad>("x_load"),
    bind<&xClone>("x_clone"),
    bind<&xKill>("x_kill"),
    bind<&xPicked>("x_picked"),
    bind<&xPickPt>("x_pick_pt"),
    bind<&xElementGet>("x_element_get"),
    bind<&elementFind>("element_find"),
};

}  // namespace quarn::handlers
