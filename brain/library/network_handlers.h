#pragma once
// The network instructions: this copy's player number, the other players' activity, the
// session's mode, host flag and mismatch mark, and short texts between the players. Without a
// session they answer from the settings alone (mode 0, not host, no texts).
//
// Texts: `str_send s, n` sends the text of string s (at most 255 bytes) to every other player
// and answers -1, or 0 without a session; n is kept for a later choice of receiver and must be
// 0. `str_poll s, n` takes the oldest text that arrived into string buffer s (cut to the
// buffer) and answers the sender's identifier (non-zero), or 0 when nothing waits and s is
// left alone; n is unused.

#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// n limited to 0..99: the numbers that state packets carry.
int32_t machineNumberSet(Engine* engine, int32_t n, int32_t, int32_t, int32_t, int32_t);
int32_t machineNumber(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
// 0 for n = 0; the activity counter of player n; for this copy's own number 1 when its counter
// is 0, else 2.
int32_t machineStatus(Engine* engine, int32_t n, int32_t, int32_t, int32_t, int32_t);
int32_t machineElement(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// The first element from handle `first` to handle `last` (both included, in element order)
// whose owner (`machine`) is m and whose identity shares a bit with mask (mask 0: any
// identity), whether on or off; 0 when there is none or a handle names no element. Each copy
// finds its own elements with machine_element_find(machine_number(), ...), and the next one
// by starting again after the one found.
int32_t machineElementFind(Engine* engine, int32_t m, int32_t first, int32_t last, int32_t mask, int32_t);
int32_t networkMode(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t networkMismatch(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t hostFlag(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t strSend(Engine* engine, int32_t s, int32_t n, int32_t, int32_t, int32_t);
int32_t strPoll(Engine* engine, int32_t s, int32_t n, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kNetworkBindings[] = {
    bind<&machineNumberSet>("machine_number_set"),
    bind<&machineNumber>("machine_number"),
    bind<&machineStatus>("machine_status"),
    bind<&machineElement>("machine_element"),
    bind<&machineElementFind>("machine_element_find"),
    bind<&networkMode>("network_mode"),
    bind<&networkMismatch>("network_mismatch"),
    bind<&hostFlag>("host"),
    bind<&strSend>("str_send"),
    bind<&strPoll>("str_poll"),
};

}  // namespace quarn::handlers
