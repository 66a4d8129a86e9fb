#include "app/network_start.h"

#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "platform/net/network_settings.h"
#include "platform/net/session_search.h"
#include "platform/platform_state.h"

namespace quarn {
namespace {

constexpr int kAttemptMillis = 1000;

int ask(Engine& engine, const std::string& text, DialogIcon icon, std::vector<std::string> buttons) {
  DialogRequest request;
  request.caption = "Network connection";
  request.text = text;
  request.buttons = std::move(buttons);
  request.icon = icon;
  return engine.platform->dialogs.show(request);
}

std::string computerName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) == 0 && name[0] != 0) return name;
  return "Session";
}

std::string userName() {
  const char* user = std::getenv("USER");
  return user && *user ? user : "unknown";
}

uint16_t portOf(const std::string& text) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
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
  search.attempts = 1;
  search.attemptMillis = kAttemptMillis;
  problem = "no session found at " + search.address + ":" + std::to_string(search.port);
  for (int attempt = 0; attempt < settings.timeout; ++attempt) {
    SearchResult result = findSession(search, problem);
    if (result == SearchResult::Found) return true;
    if (result == SearchResult::NotFound) continue;
    engine.log.warn("Network session: " + problem);
    if (ask(engine, "Could not find host! Retry?", DialogIcon::Warning, {"OK", "Cancel"}) != 0) return false;
  }
  return false;
}

bool connect(Engine& engine, const NetworkSettings& settings) {
  PlatformState& platform = *engine.platform;
  platform.session = std::make_unique<NetSession>(platform.network);
  std::string problem;
  std::string player = settings.playerName.empty() ? "Player" : settings.playerName;
  bool ok = false;
  if (settings.mode == 0) {
    ok = platform.session->hostSession(settings.port(), settings.gameId, player, problem);
  } else if (searchForHost(engine, settings, problem)) {
    JoinOptions options;
    options.address = settings.address();
    options.port = settings.port();
    options.attempts = 1;
    options.attemptMillis = kAttemptMillis;
    ok = platform.session->joinSession(options, settings.gameId, player, problem);
  }
  if (ok) {
    engine.log.warn(std::string(settings.mode == 0 ? "Hosting" : "Joined") + " a network session on port " +
                    std::to_string(settings.port()));
    return true;
  }
  engine.log.warn("Network session: " + problem);
  ask(engine, "Connection failed!", DialogIcon::Error, {"OK"});
  platform.session.reset();
  return false;
}

// The dialog's actions: a one-second search, and hosting or joining with the fields' values.
bool connectByDialog(Engine& engine, const ConnectionDialog& dialog) {
  PlatformState& platform = *engine.platform;
  NetworkSettings defaults;
  NetworkDialogActions actions;
  actions.search = [&engine](const NetworkDialogFields& fields) {
    SessionSearch search;
    search.address = fields.address;
    search.port = portOf(fields.port);
    search.attemptMillis = kAttemptMillis;
    std::string problem;
    SearchResult result = findSession(search, problem);
    if (result != SearchResult::Found) engine.log.warn("Network session: " + problem);
    return result == SearchResult::Found      ? NetworkDialogActions::Search::Found
           : result == SearchResult::NotFound ? NetworkDialogActions::Search::NotFound
                                              : NetworkDialogActions::Search::Failed;
  };
  actions.host = [&engine, &platform, &defaults](const NetworkDialogFields& fields) {
    platform.session = std::make_unique<NetSession>(platform.network);
    std::string problem;
    const uint16_t port = portOf(fields.port);
    if (platform.session->hostSession(port, defaults.gameId, "unknown", problem)) {
      engine.log.warn("Hosting a network session on port " + std::to_string(port) + " named \"" +
                      fields.sessionName + "\"");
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
    if (platform.session->joinSession(options, defaults.gameId, userName(), problem)) {
      engine.log.warn("Joined a network session on port " + std::to_string(options.port));
      return true;
    }
    engine.log.warn("Network session: " + problem);
    platform.session.reset();
    return false;
  };
  NetworkDialogFields fields;
  fields.sessionName = computerName();
  return dialog && dialog(engine, fields, actions);
}

}  // namespace

bool startNetworkSession(Engine& engine, const ConnectionDialog& dialog) {
  std::string base = engine.paths.baseDirectory->str();
  bool connected = false;
  if (access((base + "network.ini").c_str(), F_OK) == 0) {
    NetworkSettings settings;
    std::string problem;
    if (!readNetworkSettings(base + "network.ini", settings, problem)) {
      // A network.ini that cannot be read keeps every setting's default (host on the default
      // port), as a file with none of the keys would.
      engine.log.warn("network.ini not read (" + problem + "); its settings keep their defaults");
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
  if (platform.session) platform.session->close();
  platform.session.reset();
}

}  // namespace quarn
