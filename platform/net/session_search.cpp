#include "platform/net/session_search.h"

#include <enet/enet.h>

#include <chrono>

namespace quarn {
namespace {

// The session uses two channels; a probe asks for the same so that a host accepts it.
constexpr size_t kProbeChannels = 2;

bool initialiseEnet() {
  static const bool ok = enet_initialize() == 0;
  return ok;
}

}  // namespace

SearchResult findSession(const SessionSearch& search, std::string& problem) {
  if (!initialiseEnet()) {
    problem = "the network library did not start";
    return SearchResult::Failed;
  }
  ENetAddress address{};
  if (search.address.empty() || enet_address_set_host_ip(&address, search.address.c_str()) != 0) {
    problem = "not an address: " + search.address;
    return SearchResult::Failed;
  }
  if (search.port == 0) {
    problem = "no port to look at";
    return SearchResult::Failed;
  }
  address.port = search.port;
  ENetHost* host = enet_host_create(nullptr, 1, kProbeChannels, 0, 0);
  if (!host) {
    problem = "could not open a network socket";
    return SearchResult::Failed;
  }
  bool found = false;
  for (int attempt = 0; attempt < search.attempts && !found; ++attempt) {
    ENetPeer* peer = enet_host_connect(host, &address, kProbeChannels, 0);
    if (!peer) break;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(search.attemptMillis);
    while (!found && std::chrono::steady_clock::now() < until) {
      ENetEvent event;
      if (enet_host_service(host, &event, 10) <= 0) continue;
      if (event.type == ENET_EVENT_TYPE_CONNECT && event.peer == peer) found = true;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    if (found) {
      enet_peer_disconnect_now(peer, 0);
      enet_host_flush(host);
    } else {
      enet_peer_reset(peer);
    }
  }
  enet_host_destroy(host);
  if (!found) problem = "no session found at " + search.address + ":" + std::to_string(search.port);
  return found ? SearchResult::Found : SearchResult::NotFound;
}

}  // namespace quarn
