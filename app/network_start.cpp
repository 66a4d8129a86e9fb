/*
 * Opens the network session at start and closes it at shutdown. When network.ini exists, its
 * settings host (mode 0) or join directly. When it does not, a set of actions is handed to the
 * connection dialog, which searches, hosts or joins with the fields the user typed. Both paths
 * create platform.session and reset it on failure, so a failed attempt leaves no session behind.
 * Every search and join makes one attempt of kAttemptMillis. When nothing connects, the user
 * chooses between going on alone and ending the program.
 */
#include "app/network_start.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/net/net_names.h"
#include "platform/net/network_settings.h"
#include "platform/net/session_search.h"
#include "platform/platform_state.h"

namespace quarn {
namespace {

constexpr int kAttemptMillis = 1000;

// Returns the index of the pressed button; the callers read 0 as the first button, OK.
int ask(Engine& engine, const std::string& text, DialogIcon icon, std::vector<std::string> buttons) {
  DialogRequest request;
  request.caption = "Network connection";
  request.text = text;
  request.buttons = std::move(buttons);
  request.icon = icon;
  return engine.platform->dialogs.show(request);
}

uint16_t portOf(const std::string& text) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  // Text that is not a whole number from 1 to 65535 gives kDefaultNetworkPort: "", "80x", "0" and
  // "70000" all do, while "8080" gives 8080. The empty check is needed because, for an empty text,
  // end stops at the terminator.
  if (text.empty() || *end != 0 || n <= 0 || n > 0xFFFF) return kDefaultNetworkPort;
  return static_cast<uint16_t>(n);
}

// Looks for the session `Timeout` times, a second each. A search that cannot be made (not an
// address) asks "Could not find host! Retry?": OK makes the next attempt at once, Cancel gives
// up. The attempts bound the questions too, so a copy left alone (or under automation, where
// every box takes OK) cannot ask forever.
bool searchForHost(Engine& engine, const NetworkSettings& settings, std::string& problem) {
  SessionSearch search;
  search.address = settings.address();
  search.port = settings.port();
  // Each findSession call makes a single attempt; the loop below supplies the count.
  search.attempts = 1;
  search.attemptMillis = kAttemptMillis;
  // This stays the problem reported when every attempt finds nothing.
  problem = "no session found at " + search.address + ":" + std::to_string(search.port);
  // With a Timeout of 0 or less, no search is made and the result is false.
  for (int attempt = 0; attempt < settings.timeout; ++attempt) {
    std::string name;
    SearchResult result = findSession(search, problem, &name);
    if (result == SearchResult::Found) {
      engine.log.warn("Session found: \"" + name + "\" at " + search.address + ":" +
                      std::to_string(search.port));
      return true;
    }
    // A search that finds nothing simply tries again without asking; any other result logs the
    // problem and asks.
    if (result == SearchResult::NotFound) continue;
    engine.log.warn("Network session: " + problem);
    // Any answer other than OK (index 0) gives up.
    if (ask(engine, "Could not find host! Retry?", DialogIcon::Warning, {"OK", "Cancel"}) != 0) return false;
  }
  return false;
}

bool connect(Engine& engine, const NetworkSettings& settings) {
  PlatformState& platform = *engine.platform;
  // The session is made before hosting or joining, and reset at the end when neither worked.
  platform.session = std::make_unique<NetSession>(platform.network);
  std::string problem;
  // The player's name: the settings', else the user's, else "Player".
  std::string player = settings.playerName.empty() ? userName() : settings.playerName;
  if (player.empty()) player = "Player";
  const std::string sessionName = sessionNameOr(settings.sessionName);
  bool ok = false;
  // Mode 0 hosts; any other mode joins, and only once a search has found the host.
  if (settings.mode == 0) {
    ok = platform.session->hostSession(settings.port(), settings.gameId, player, sessionName, problem);
  } else if (searchForHost(engine, settings, problem)) {
    JoinOptions options;
    options.address = settings.address();
    options.port = settings.port();
    options.attempts = 1;
    options.attemptMillis = kAttemptMillis;
    ok = platform.session->joinSession(options, settings.gameId, player, problem);
  }
  if (ok) {
    engine.log.warn(settings.mode == 0
                        ? "Hosting a network session on port " + std::to_string(settings.port()) +
                              " named \"" + sessionName + "\" as \"" + player + "\""
                        : "Joined a network session on port " + std::to_string(settings.port()) + " as \"" +
                              player + "\"");
    return true;
  }
  engine.log.warn("Network session: " + problem);
  ask(engine, "Connection failed!", DialogIcon::Error, {"OK"});
  platform.session.reset();
  return false;
}

// The dialog's actions: a search that goes on while the dialog draws, and hosting or joining
// with the fields' values.
bool connectByDialog(Engine& engine, const ConnectionDialog& dialog) {
  PlatformState& platform = *engine.platform;
  NetworkSettings defaults;
  // Shared, so that every copy of the search lambdas works on the same probe; it is stopped after
  // the dialog returns, however it ended.
  auto probe = std::make_shared<SessionProbe>();
  using Search = NetworkDialogActions::Search;
  // Failed, and any value not listed, give Search::Failed.
  auto verdict = [](SearchResult r) {
    switch (r) {
      case SearchResult::Found:
        return Search::Found;
      case SearchResult::NotFound:
        return Search::NotFound;
      case SearchResult::Pending:
        return Search::Pending;
      case SearchResult::Failed:
        break;
    }
    return Search::Failed;
  };
  NetworkDialogActions actions;
  actions.startSearch = [probe, verdict](const NetworkDialogFields& fields, std::string& problem) {
    SessionSearch search;
    search.address = fields.address;
    // Port text that is not valid falls back to the default port.
    search.port = portOf(fields.port);
    search.attemptMillis = kAttemptMillis;
    return verdict(probe->start(search, problem));
  };
  actions.pollSearch = [probe, verdict](std::string& sessionName, std::string& problem) {
    return verdict(probe->poll(0, sessionName, problem));
  };
  actions.stopSearch = [probe] { probe->stop(); };
  // The host and join actions hold references to this function's locals, so they may only run
  // while connectByDialog is running.
  actions.host = [&engine, &platform, &defaults](const NetworkDialogFields& fields) {
    platform.session = std::make_unique<NetSession>(platform.network);
    std::string problem;
    const uint16_t port = portOf(fields.port);
    const std::string name = sessionNameOr(fields.sessionName);
    // The dialog's host plays as "unknown"; only network.ini names it.
    if (platform.session->hostSession(port, defaults.gameId, "unknown", name, problem)) {
      engine.log.warn("Hosting a network session on port " + std::to_string(port) + " named \"" + name +
                      "\" as \"unknown\"");
      return true;
    }
    engine.log.warn("Network session: " + problem);
    platform.session.reset();
    return false;
  };
  actions.join = [&engine, &platform, &defaults](const NetworkDialogFields& fields) {
    platform.session = std::make_unique<NetSession>(platform.network);
    std::string problem;
    JoinOptions options;
    options.address = fields.address;
    options.port = portOf(fields.port);
    options.attempts = 1;
    options.attemptMillis = kAttemptMillis;
    // The dialog's joiner falls back to "unknown", where network.ini's falls back to "Player".
    std::string player = userName();
    if (player.empty()) player = "unknown";
    if (platform.session->joinSession(options, defaults.gameId, player, problem)) {
      engine.log.warn("Joined a network session on port " + std::to_string(options.port) + " as \"" + player +
                      "\"");
      return true;
    }
    engine.log.warn("Network session: " + problem);
    platform.session.reset();
    return false;
  };
  NetworkDialogFields fields;
  fields.sessionName = sessionNameOr("");
  // An empty dialog function is never called and counts as no session.
  const bool opened = dialog && dialog(engine, fields, actions);
  // Ends any search the dialog left running.
  probe->stop();
  return opened;
}

}  // namespace

bool startNetworkSession(Engine& engine, const ConnectionDialog& dialog) {
  std::string base = engine.paths.baseDirectory->str();
  bool connected = false;
  // Only the file's presence is checked here; a file that cannot be read is handled below.
  if (access((base + "network.ini").c_str(), F_OK) == 0) {
    NetworkSettings settings;
    std::string problem;
    if (!readNetworkSettings(base + "network.ini", settings, problem)) {
      // A network.ini that cannot be read keeps every setting's default (host on the default
      // port), as a file with none of the keys would.
      engine.log.warn("network.ini not read (" + problem + "); its settings keep their defaults");
      // Reset, so that a partly read file leaves no half-set values behind.
      settings = NetworkSettings{};
    }
    connected = connect(engine, settings);
  } else {
    connected = connectByDialog(engine, dialog);
  }
  if (connected) return true;
  // OK (the default) goes on alone; Cancel ends the program.
  return ask(engine, "Could not connect, launch anyway?", DialogIcon::Warning, {"OK", "Cancel"}) == 0;
}

void closeNetworkSession(Engine& engine) {
  PlatformState& platform = *engine.platform;
  // Safe to call with no session: closing only happens when one exists, and the reset then does
  // nothing.
  if (platform.session) platform.session->close();
  platform.session.reset();
}

}  // namespace quarn
