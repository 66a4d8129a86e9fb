#pragma once
// Element state and relations: the on, visible and other flag bits, signals, credits, the pocket
// bytes, the timer, the identity mask, brain variables and raw record words of any element,
// element arithmetic, running another element's brain, and the sound listener.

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
