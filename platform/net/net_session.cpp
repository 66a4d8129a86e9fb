#include "platform/net/net_session.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace quarn {
namespace {

constexpr uint8_t kGameChannel = 0;     // state packets and texts, as the brains see them
constexpr uint8_t kControlChannel = 1;  // names and the roster, between the sessions only
constexpr size_t kChannels = 2;
constexpr uint8_t kControlName = 'N';     // player -> host: the player's name
constexpr uint8_t kControlWelcome = 'W';  // host -> player: its join order
constexpr uint8_t kControlRoster = 'R';   // host -> players: every player in join order
constexpr size_t kMaxNameBytes = 64;
constexpr int kServiceMillis = 2;
// A peer that stops answering is dropped after this long (the default waits up to 30 s).
constexpr enet_uint32 kPeerTimeoutMillis = 3000;

bool initialiseEnet() {
  static const bool ok = enet_initialize() == 0;
  return ok;
}

void putU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool takeU32(const uint8_t*& p, const uint8_t* end, uint32_t& v) {
  if (end - p < 4) return false;
  v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
      static_cast<uint32_t>(p[3]) << 24;
  p += 4;
  return true;
}

void sendBytes(ENetPeer* peer, uint8_t channel, const std::vector<uint8_t>& bytes, bool reliable) {
  ENetPacket* packet =
      enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (packet && enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
}

std::string cleanName(std::string name) {
  if (name.size() > kMaxNameBytes) name.resize(kMaxNameBytes);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  return name.empty() ? "unknown" : name;
}

ENetHost* createHost(uint16_t port) {
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  ENetHost* host = enet_host_create(&address, kNetPlayerCount, kChannels, 0, 0);
  if (host) {
    // ENet's default would let one peer make us hold 32 MB; nothing we read is larger than
    // the receive buffer (plus the roster).
    host->maximumPacketSize = kNetMaxPacketBytes;
    host->maximumWaitingData = 8 * kNetMaxPacketBytes;
  }
  return host;
}

}  // namespace

NetSession::NetSession(SessionState& state) : state_(state) {}

NetSession::~NetSession() { close(); }

bool NetSession::hostSession(uint16_t port, uint32_t gameId, const std::string& playerName,
                             std::string& problem) {
  close();
  if (!initialiseEnet()) {
    problem = "the network library did not start";
    return false;
  }
  host_ = createHost(port);
  if (!host_) {
    problem = "could not listen on port " + std::to_string(port);
    return false;
  }
  ENetAddress bound{};
  enet_socket_get_address(host_->socket, &bound);
  port_ = bound.port;
  myOrder_ = 0;
  nextOrder_ = 1;
  return start(playerName, gameId, true);
}

bool NetSession::joinSession(const JoinOptions& options, uint32_t gameId, const std::string& playerName,
                             std::string& problem) {
  close();
  if (!initialiseEnet()) {
    problem = "the network library did not start";
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, options.address.c_str()) != 0) {
    problem = "not an address: " + options.address;
    return false;
  }
  address.port = options.port;
  host_ = createHost(0);
  if (!host_) {
    problem = "could not open a network socket";
    return false;
  }
  for (int attempt = 0; attempt < options.attempts && !upstream_; ++attempt) {
    ENetPeer* peer = enet_host_connect(host_, &address, kChannels, 0);
    if (!peer) break;
    ENetEvent event;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.attemptMillis);
    while (std::chrono::steady_clock::now() < until) {
      if (enet_host_service(host_, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT &&
          event.peer == peer) {
        upstream_ = peer;
        break;
      }
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    if (!upstream_) enet_peer_reset(peer);
  }
  if (!upstream_) {
    enet_host_destroy(host_);
    host_ = nullptr;
    problem = "no session found at " + options.address + ":" + std::to_string(options.port);
    return false;
  }
  enet_peer_timeout(upstream_, 0, kPeerTimeoutMillis, kPeerTimeoutMillis);
  ENetAddress bound{};
  enet_socket_get_address(host_->socket, &bound);
  port_ = bound.port;
  return start(playerName, gameId, false);
}

bool NetSession::start(const std::string& playerName, uint32_t gameId, bool host) {
  playerName_ = cleanName(playerName);
  gameId_ = gameId;
  isHost_ = host;
  members_.clear();
  quit_ = false;
  connectedPeers_ = upstream_ ? 1 : 0;
  state_.open(gameId, host);
  if (upstream_) sendName(upstream_);
  worker_ = std::thread([this] { run(); });
  return true;
}

void NetSession::close() {
  if (worker_.joinable()) {
    quit_ = true;
    worker_.join();
  }
  if (host_) {
    // Tell every peer at once, so that they hand over without waiting for a time-out.
    for (size_t i = 0; i < host_->peerCount; ++i)
      if (host_->peers[i].state == ENET_PEER_STATE_CONNECTED) enet_peer_disconnect_now(&host_->peers[i], 0);
    enet_host_flush(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
  }
  upstream_ = nullptr;
  members_.clear();
  waiting_.clear();
  connectedPeers_ = 0;
  state_.close();
  std::lock_guard guard(queueLock_);
  outgoing_.clear();
}

void NetSession::sendState(std::vector<uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > kNetMaxPacketBytes) return;
  std::lock_guard guard(queueLock_);
  outgoing_.push_back({std::move(bytes), false});
}

void NetSession::sendText(const std::string& text) {
  std::vector<uint8_t> bytes(4, 0);
  bytes.insert(bytes.end(), text.begin(),
               text.begin() + static_cast<long>(std::min(text.size(), kMaxTextBytes)));
  std::lock_guard guard(queueLock_);
  outgoing_.push_back({std::move(bytes), true});
}

std::vector<std::string> NetSession::takeNotices() {
  std::lock_guard guard(queueLock_);
  std::vector<std::string> taken;
  taken.swap(notices_);
  return taken;
}

void NetSession::notice(std::string text) {
  std::lock_guard guard(queueLock_);
  notices_.push_back(std::move(text));
}

void NetSession::run() {
  while (!quit_) {
    flushOutgoing();
    ENetEvent event;
    int got = enet_host_service(host_, &event, kServiceMillis);
    while (got > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          handleConnect(event.peer);
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          handleDisconnect(event.peer);
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          handleReceive(event.peer, event.channelID, event.packet->data, event.packet->dataLength);
          enet_packet_destroy(event.packet);
          break;
        case ENET_EVENT_TYPE_NONE:
          break;
      }
      if (quit_) break;
      got = enet_host_check_events(host_, &event);
    }
  }
}

void NetSession::flushOutgoing() {
  std::vector<Outgoing> batch;
  {
    std::lock_guard guard(queueLock_);
    batch.swap(outgoing_);
  }
  for (const Outgoing& o : batch) {
    if (isHost_) {
      for (const Member& m : members_)
        if (m.peer) sendBytes(m.peer, kGameChannel, o.bytes, o.reliable);
    } else if (upstream_) {
      sendBytes(upstream_, kGameChannel, o.bytes, o.reliable);
    }
  }
}

void NetSession::handleConnect(ENetPeer* peer) {
  enet_peer_timeout(peer, 0, kPeerTimeoutMillis, kPeerTimeoutMillis);
  ++connectedPeers_;
  if (!isHost_ && peer == upstream_) {
    // Reconnected to the player that took over from the host that left.
    sendName(peer);
    return;
  }
  Member m;
  m.ip = peer->address.host;
  m.port = peer->address.port;
  m.name = "unknown";
  m.peer = peer;
  if (!isHost_) {
    // A player that saw the host leave before this copy did: it is taken in on the takeover.
    waiting_.push_back(m);
    return;
  }
  admit(m);
}

void NetSession::admit(Member m) {
  m.order = nextOrder_++;
  std::vector<uint8_t> welcome = {kControlWelcome};
  putU32(welcome, m.order);
  sendBytes(m.peer, kControlChannel, welcome, true);
  members_.push_back(m);
  state_.forgetSequences();
}

void NetSession::sendName(ENetPeer* peer) {
  std::vector<uint8_t> name = {kControlName};
  name.insert(name.end(), playerName_.begin(), playerName_.end());
  sendBytes(peer, kControlChannel, name, true);
}

void NetSession::handleDisconnect(ENetPeer* peer) {
  connectedPeers_ = std::max(0, connectedPeers_ - 1);
  std::erase_if(waiting_, [&](const Member& m) { return m.peer == peer; });
  if (isHost_) {
    auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.peer == peer; });
    if (it == members_.end()) return;
    notice("\"" + it->name + "\" has left\r\n");
    members_.erase(it);
    sendRoster();
    return;
  }
  if (peer != upstream_) return;
  upstream_ = nullptr;
  takeOverOrReconnect();
}

void NetSession::takeOverOrReconnect() {
  // The oldest remaining player takes over; the roster is the same on every player.
  auto oldest = std::min_element(members_.begin(), members_.end(),
                                 [](const Member& a, const Member& b) { return a.order < b.order; });
  if (oldest == members_.end() || oldest->order == myOrder_) {
    isHost_ = true;
    uint32_t last = myOrder_;
    for (const Member& m : members_) last = std::max(last, m.order);
    members_.clear();
    nextOrder_ = last + 1;
    state_.setHost(true);
    state_.forgetSequences();
    notice("You have become the host\r\n");
    std::vector<Member> waiting;
    waiting.swap(waiting_);
    for (const Member& m : waiting) {
      admit(m);
      notice("\"" + m.name + "\" has joined\r\n");
    }
    if (!members_.empty()) sendRoster();
    return;
  }
  ENetAddress address{};
  address.host = oldest->ip;
  address.port = oldest->port;
  members_.clear();
  upstream_ = enet_host_connect(host_, &address, kChannels, 0);  // the name follows on connect
  state_.forgetSequences();
}

void NetSession::sendRoster() {
  std::vector<uint8_t> roster = {kControlRoster};
  putU32(roster, static_cast<uint32_t>(members_.size()));
  for (const Member& m : members_) {
    putU32(roster, m.order);
    putU32(roster, m.ip);
    roster.push_back(static_cast<uint8_t>(m.port));
    roster.push_back(static_cast<uint8_t>(m.port >> 8));
    roster.push_back(static_cast<uint8_t>(m.name.size()));
    roster.insert(roster.end(), m.name.begin(), m.name.end());
  }
  for (const Member& m : members_) sendBytes(m.peer, kControlChannel, roster, true);
}

void NetSession::handleReceive(ENetPeer* from, uint8_t channel, const uint8_t* data, size_t size) {
  const uint8_t* end = data + size;
  if (channel == kGameChannel) {
    std::span<const uint8_t> bytes(data, size);
    uint32_t sender = from->address.host;
    state_.receive(bytes, sender);
    if (isHost_) {
      // Pass it on to every other player, unchanged.
      std::vector<uint8_t> copy(data, end);
      bool reliable = size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 0;
      for (const Member& m : members_)
        if (m.peer && m.peer != from) sendBytes(m.peer, kGameChannel, copy, reliable);
    }
    return;
  }
  if (channel != kControlChannel || size == 0) return;
  const uint8_t* p = data + 1;
  switch (data[0]) {
    case kControlName: {
      if (!isHost_) {
        for (Member& m : waiting_)
          if (m.peer == from) m.name = cleanName(std::string(p, end));
        return;
      }
      auto it =
          std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.peer == from; });
      if (it == members_.end()) return;
      it->name = cleanName(std::string(p, end));
      notice("\"" + it->name + "\" has joined\r\n");
      sendRoster();
      return;
    }
    case kControlWelcome: {
      uint32_t order = 0;
      if (from == upstream_ && takeU32(p, end, order)) myOrder_ = order;
      return;
    }
    case kControlRoster: {
      if (from != upstream_) return;
      uint32_t count = 0;
      if (!takeU32(p, end, count) || count > kNetPlayerCount) return;
      std::vector<Member> roster;
      for (uint32_t i = 0; i < count; ++i) {
        Member m;
        if (!takeU32(p, end, m.order) || !takeU32(p, end, m.ip) || end - p < 3) return;
        m.port = static_cast<uint16_t>(p[0] | p[1] << 8);
        size_t length = p[2];
        p += 3;
        if (static_cast<size_t>(end - p) < length) return;
        m.name = cleanName(std::string(p, p + length));
        p += length;
        roster.push_back(m);
      }
      if (p != end) return;  // the whole roster or none of it
      for (const Member& m : roster) {
        bool known = std::any_of(members_.begin(), members_.end(),
                                 [&](const Member& k) { return k.order == m.order; });
        if (!known && m.order != myOrder_) notice("\"" + m.name + "\" has joined\r\n");
      }
      for (const Member& k : members_) {
        bool still =
            std::any_of(roster.begin(), roster.end(), [&](const Member& m) { return k.order == m.order; });
        if (!still && k.order != myOrder_) notice("\"" + k.name + "\" has left\r\n");
      }
      members_ = std::move(roster);
      return;
    }
    default:
      return;
  }
}

}  // namespace quarn
