/*
 * Probes one address and port for a hosting session over ENet. start() opens a one-peer client
 * host and asks it to connect. poll() services that host in short slices, asks for the name once
 * connected, and ends the attempt on the name answer, on a disconnect or when the attempt's
 * deadline passes. Every ending goes through stop(), which drops the connection at once and
 * destroys the host, so busy() turns false. findSession() drives start and poll in a blocking
 * loop, with a fresh connection for each attempt.
 */
#include "platform/net/session_search.h"

#include <enet/enet.h>

#include "platform/net/net_names.h"

namespace quarn {
namespace {

// The session uses two channels; a probe asks for the same so that a host accepts it.
constexpr size_t kProbeChannels = 2;
constexpr uint8_t kControlChannel = 1;
constexpr int kSliceMillis = 10;

// ENet is started at most once per process: the first call's result is kept in the static and
// returned by every later call, so a failed start is not tried again.
bool initialiseEnet() {
  static const bool ok = enet_initialize() == 0;
  return ok;
}

}  // namespace

// Destroying a probe in the middle of an attempt disconnects and frees its host, as an explicit
// stop() would.
SessionProbe::~SessionProbe() { stop(); }

void SessionProbe::stop() {
  // Does nothing when no attempt is running, whether it already ended or never started.
  if (!host_) return;
  if (peer_ && peer_->state == ENET_PEER_STATE_CONNECTED) {
    // Said goodbye at once, so that the host forgets the probe without waiting.
    enet_peer_disconnect_now(peer_, 0);
    enet_host_flush(host_);
  }
  enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
}

SearchResult SessionProbe::start(const SessionSearch& search, std::string& problem) {
  // Any attempt still going is dropped first, so start() can be called again on the same probe
  // without leaking its host.
  stop();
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
  // With no bound address this is a client host; one peer slot is enough for the single
  // connection, and the zero bandwidths leave ENet unthrottled.
  host_ = enet_host_create(nullptr, 1, kProbeChannels, 0, 0);
  if (!host_) {
    problem = "could not open a network socket";
    return SearchResult::Failed;
  }
  // Nothing the probe reads is larger than a name.
  host_->maximumPacketSize = 1024;
  peer_ = enet_host_connect(host_, &address, kProbeChannels, 0);
  if (!peer_) {
    stop();
    problem = "could not open a network socket";
    return SearchResult::Failed;
  }
  where_ = search.address + ":" + std::to_string(search.port);
  // The deadline covers the whole attempt, across as many poll() calls as it takes.
  until_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(search.attemptMillis);
  return SearchResult::Pending;
}

SearchResult SessionProbe::poll(int waitMillis, std::string& sessionName, std::string& problem) {
  // An attempt that already ended, or never started, reports NotFound.
  if (!host_) {
    problem = "no session found at " + where_;
    return SearchResult::NotFound;
  }
  const auto pollUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMillis);
  for (;;) {
    ENetEvent event;
    // With a positive wait, the first service blocks for at most one 10 ms slice, and once an
    // event arrives the rest are drained without waiting. A zero wait makes one non-blocking pass
    // and then returns Pending, unless the attempt's time is up.
    int wait = waitMillis > 0 ? kSliceMillis : 0;
    while (enet_host_service(host_, &event, static_cast<enet_uint32>(wait)) > 0) {
      wait = 0;
      if (event.type == ENET_EVENT_TYPE_CONNECT && event.peer == peer_) {
        uint8_t query = kControlNameQuery;
        ENetPacket* packet = enet_packet_create(&query, 1, ENET_PACKET_FLAG_RELIABLE);
        // The question goes reliably on the control channel; a packet the send refused is
        // destroyed here.
        if (packet && enet_peer_send(peer_, kControlChannel, packet) != 0) enet_packet_destroy(packet);
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        const ENetPacket* p = event.packet;
        const bool answer =
            event.channelID == kControlChannel && p->dataLength >= 1 && p->data[0] == kControlNameAnswer;
        if (answer)
          sessionName =
              cleanNetName(std::string(p->data + 1, p->data + p->dataLength), kSessionNameChars, "Session");
        // Every received packet is destroyed, and anything other than a name answer is ignored.
        enet_packet_destroy(event.packet);
        if (answer) {
          stop();
          return SearchResult::Found;
        }
      } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer_) {
        break;  // refused, or not a session: nobody to ask
      }
    }
    const auto now = std::chrono::steady_clock::now();
    // A refused or closed connection ends the attempt early instead of waiting out its deadline.
    if (now >= until_ || peer_->state == ENET_PEER_STATE_DISCONNECTED) {
      stop();
      problem = "no session found at " + where_;
      return SearchResult::NotFound;
    }
    if (now >= pollUntil) return SearchResult::Pending;
  }
}

SearchResult findSession(const SessionSearch& search, std::string& problem, std::string* sessionName) {
  SessionProbe probe;
  std::string name;
  // The address is checked even when there are no attempts, so that a bad one is said.
  if (search.attempts <= 0) {
    SearchResult r = probe.start(search, problem);
    if (r == SearchResult::Failed) return r;
    probe.stop();
    problem = "no session found at " + search.address + ":" + std::to_string(search.port);
    return SearchResult::NotFound;
  }
  for (int attempt = 0; attempt < search.attempts; ++attempt) {
    SearchResult r = probe.start(search, problem);
    if (r == SearchResult::Failed) return r;
    while (r == SearchResult::Pending) r = probe.poll(search.attemptMillis, name, problem);
    if (r == SearchResult::Found) {
      if (sessionName) *sessionName = name;
      return r;
    }
  }
  // When every attempt went unanswered, `problem` holds the message from the last one.
  return SearchResult::NotFound;
}

}  // namespace quarn
