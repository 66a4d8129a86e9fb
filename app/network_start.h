#pragma once
// Joining or hosting a network session at start, when "netmode.ini" is present, and closing
// it at shutdown.

#include <functional>

#include "core/engine.h"
#include "editor/network_dialog.h"

namespace quarn {

// The connection dialog the program shows when there is no "network.ini" (normally
// networkConnectionDialog, editor/network_dialog.h): true once it opened a session.
using ConnectionDialog =
    std::function<bool(Engine& engine, NetworkDialogFields fields, const NetworkDialogActions& actions)>;

// Opens the session from "network.ini", or through the dialog when that file is missing. Runs
// after the window has opened, since the dialog is drawn in it. On failure asks "Could not
// connect, launch anyway?": false when the answer is Cancel (the program ends).
bool startNetworkSession(Engine& engine, const ConnectionDialog& dialog);
void closeNetworkSession(Engine& engine);

}  // namespace quarn
