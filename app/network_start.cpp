#include "app/network_start.h"

#include <thread>

#include "platform/net/network_settings.h"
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

bool connect(Engine& engine, const NetworkSettings& settings) {
  PlatformState& platform = *engine.platform;
  platform.session = std::make_unique<NetSession>(platform.network);
  std::string problem;
  std::string player = settings.playerName.empty() ? "Player" : settings.playerName;
  bool ok = false;
  if (settings.mode == 0) {
    ok = platform.session->hostSession(settings.port(), settings.gameId, player, problem);
  } else {
    JoinOptions options;
    options.address = settings.address();
    options.port = settings.port();
    options.attempts = settings.timeout;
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

}  // namespace

bool startNetworkSession(Engine& engine) {
  std::string base = engine.paths.baseDirectory->str();
  NetworkSettings settings;
  std::string problem;
  if (!readNetworkSettings(base + "network.ini", settings, problem)) {
    // The connection dialog belongs here; it is drawn with the editor toolkit, not built yet.
    engine.log.warn("network.ini not read (" + problem + "); hosting a session on the default port");
    settings = NetworkSettings{};
  }
  if (connect(engine, settings)) return true;
  // OK (the default) goes on alone; Cancel ends the program.
  return ask(engine, "Could not connect, launch anyway?", DialogIcon::Warning, {"OK", "Cancel"}) == 0;
}

void closeNetworkSession(Engine& engine) {
  PlatformState& platform = *engine.platform;
  if (platform.session) platform.session->close();
  platform.session.reset();
}

}  // namespace quarn
