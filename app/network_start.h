#pragma once
// Joining or hosting a network session at start, when "netmode.ini" is present, and closing
// it at shutdown.

#include "core/engine.h"

namespace quarn {

// Opens the session from "network.ini". Without that file the connection dialog would ask;
// until it is drawn, the copy hosts on the default port. On failure asks "Could not connect,
// launch anyway?": false when the answer is Cancel (the program ends).
bool startNetworkSession(Engine& engine);
void closeNetworkSession(Engine& engine);

}  // namespace quarn
