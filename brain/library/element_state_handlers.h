#pragma once
// Element state and relations: the on, visible and other flag bits, the element's kind and
// animation frame, signals, credits, the pocket bytes, the timer, the identity mask, brain
// variables and raw record words of any element, element arithmetic, running another element's
// brain, and the sound listener.

#include "brain/library/element_access.h"
#include "brain/library/handler_table.h"

namespace quarn::handlers {

int32_t on(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t off(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t show(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t hide(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t stateSet(Engine*, int32_t e, int32_t m, int32_t, int32_t, int32_t);
// flags AND (m XOR 0x0FFFFFFF): the top four bits stay only where m has them.
int32_t stateReset(Engine*, int32_t e, int32_t m, int32_t, int32_t, int32_t);
int32_t state(Engine*, int32_t e, int32_t m, int32_t, int32_t, int32_t);
// The whole flags word (state with every bit asked for).
int32_t status(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// Flag bits with a meaning of their own. The drawing and collision passes read them; these only
// set and clear them. `translucent` sets its bit for any v but 0 and clears it for 0.
int32_t disable(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t enable(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t translucent(Engine*, int32_t e, int32_t v, int32_t, int32_t, int32_t);
int32_t collisionsOn(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t collisionsOff(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t boxCollisionsOn(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t boxCollisionsOff(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// The element's kind in the numbering of `type` (0 camera ... 11 x visual, from the kind tag of
// its current slot); -1 when e is no element or its slot carries no known tag, so that no
// kind is ever mistaken for a camera.
int32_t kindType(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// The animation frame now shown, counted from 1: (current slot - first slot) / 64 + 1.
int32_t animationFrame(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// The number of animation frames the element has (its frame_count).
int32_t lastAnimationFrame(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// The handle of element number n (0..255, as an "ele" parameter names it); 0 for any other n.
int32_t elementByNumber(Engine*, int32_t n, int32_t, int32_t, int32_t, int32_t);
int32_t signalSet(Engine*, int32_t e, int32_t m, int32_t, int32_t, int32_t);
int32_t signalReset(Engine*, int32_t e, int32_t m, int32_t, int32_t, int32_t);
int32_t signal(Engine*, int32_t e, int32_t m, int32_t, int32_t, int32_t);
int32_t credits(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t creditsSet(Engine*, int32_t e, int32_t v, int32_t, int32_t, int32_t);
int32_t creditsAdd(Engine*, int32_t e, int32_t v, int32_t, int32_t, int32_t);
// Pocket byte i (0..331; others read 0 and write nothing), unsigned, adding wraps at 8 bits.
int32_t pocket(Engine*, int32_t e, int32_t i, int32_t, int32_t, int32_t);
int32_t pocketSet(Engine*, int32_t e, int32_t i, int32_t v, int32_t, int32_t);
int32_t pocketAdd(Engine*, int32_t e, int32_t i, int32_t v, int32_t, int32_t);
int32_t timer(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t timerSet(Engine*, int32_t e, int32_t v, int32_t, int32_t, int32_t);
int32_t elementId(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t elementIdSet(Engine*, int32_t e, int32_t v, int32_t, int32_t, int32_t);
// Brain variable i (0..127) of e: the variable declared i + 1-th in its brain.
int32_t local(Engine*, int32_t e, int32_t i, int32_t, int32_t, int32_t);
int32_t localSet(Engine*, int32_t e, int32_t i, int32_t v, int32_t, int32_t);
// Record word i (0..255) of e.
int32_t registerGet(Engine*, int32_t e, int32_t i, int32_t, int32_t, int32_t);
int32_t registerSet(Engine*, int32_t e, int32_t i, int32_t v, int32_t, int32_t);
// e + n x 1024: the handle of the element n places after e.
int32_t elementIndex(Engine*, int32_t e, int32_t n, int32_t, int32_t, int32_t);
int32_t radius(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t radiusMax(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// Runs e's brain now, with e as the current element, then carries on with the calling brain.
int32_t execute(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t hearer(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kElementStateBindings[] = {
    {"on", &on},
    {"off", &off},
    {"show", &show},
    {"hide", &hide},
    {"state_set", &stateSet},
    {"state_reset", &stateReset},
    {"state", &state},
    {"status", &status},
    {"disable", &disable},
    {"enable", &enable},
    {"translucent", &translucent},
    {"collisions_on", &collisionsOn},
    {"collisions_off", &collisionsOff},
    {"box_collisions_on", &boxCollisionsOn},
    {"box_collisions_off", &boxCollisionsOff},
    {"type", &kindType},
    {"animation_frame", &animationFrame},
    {"last_animation_frame", &lastAnimationFrame},
    {"element", &elementByNumber},
    {"signal_set", &signalSet},
    {"signal_reset", &signalReset},
    {"signal", &signal},
    {"credits", &credits},
    {"credits_set", &creditsSet},
    {"credits_add", &creditsAdd},
    {"pocket", &pocket},
    {"pocket_set", &pocketSet},
    {"pocket_add", &pocketAdd},
    {"timer", &timer},
    {"timer_set", &timerSet},
    {"element_id", &elementId},
    {"element_id_set", &elementIdSet},
    {"local", &local},
    {"local_set", &localSet},
    {"register", &registerGet},
    {"register_set", &registerSet},
    {"element_index", &elementIndex},
    {"radius", &radius},
    {"radius_max", &radiusMax},
    {"execute", &execute},
    {"hearer", &hearer},
};

}  // namespace quarn::handlers
