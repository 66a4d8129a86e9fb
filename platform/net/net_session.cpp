#include "platform/net/net_session.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/net/net_names.h"
#include "platform/net/session_search.h"

namespace quarn {
namespace {

constexpr uint8_t kGameChannel = 0;     // state packets and texts, as the brains see them
constexpr uint8_t kControlChannel = 1;  // names and the roster, between the sessions only
constexpr size_t kChannels = 2;
constexpr uint8_t kControlJoin = 'N';     // joining player -> host: its name
constexpr uint8_t kControlWelcome = 'W';  // host -> joining player: its join order, the session's name
constexpr uint8_t kControlList = 'R';     // host -> players: the host's order, every player
constexpr uint8_t kControlHello = 'H';    // player -> older player: its order and name
constexpr uint32_t kMaxOrder = 0x7FFFFFFF;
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

std::string cleanName(std::string name) { return cleanNetName(std::move(name), kPlayerNameChars, "unknown"); }

uint32_t peerKey(const ENetPeer* peer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(peer->data));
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
                             const std::string& sessionName, std::string& problem) {
  close();
  sessionName_ = cleanNetName(sessionName, kSessionNameChars, "Session");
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
        peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(nextPeerKey_++));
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
  sessionName_ = "Session";  // until the host's welcome names it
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
  if (upstream_) {
    std::vector<uint8_t> join = {kControlJoin};
    join.insert(join.end(), playerName_.begin(), playerName_.end());
    sendControl(upstream_, std::move(join));
  }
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
  // Word 0 marks a text; the receiver learns who sent it from the next word.
  std::vector<uint8_t> bytes(4, 0);
  putU32(bytes, static_cast<uint32_t>(state_.playerNumber()));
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
    int connected = 0;
    for (size_t i = 0; i < host_->peerCount; ++i)
      connected += host_->peers[i].state == ENET_PEER_STATE_CONNECTED;
    connectedPeers_ = connected;
  }
}

void NetSession::flushOutgoing() {
  std::vector<Outgoing> batch;
  {
    std::lock_guard guard(queueLock_);
    batch.swap(outgoing_);
  }
  // Straight to every player; a connection still being made drops what it cannot take yet.
  for (const Outgoing& o : batch) {
    bool upstreamListed = false;
    for (const Member& m : members_) {
      if (!m.peer || m.peer->state != ENET_PEER_STATE_CONNECTED) continue;
      sendBytes(m.peer, kGameChannel, o.bytes, o.reliable);
      upstreamListed |= m.peer == upstream_;
    }
    if (upstream_ && !upstreamListed && upstream_->state == ENET_PEER_STATE_CONNECTED)
      sendBytes(upstream_, kGameChannel, o.bytes, o.reliable);
  }
}

NetSession::Member* NetSession::memberByPeer(ENetPeer* peer) {
  auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.peer == peer; });
  return it == members_.end() ? nullptr : &*it;
}

NetSession::Member* NetSession::memberByOrder(uint32_t order) {
  auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.order == order; });
  return it == members_.end() ? nullptr : &*it;
}

ENetPeer* NetSession::connectTo(uint32_t ip, uint16_t port) {
  ENetAddress address{};
  address.host = ip;
  address.port = port;
  ENetPeer* peer = enet_host_connect(host_, &address, kChannels, 0);
  if (peer) peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(nextPeerKey_++));
  return peer;
}

void NetSession::sendControl(ENetPeer* peer, std::vector<uint8_t> bytes) {
  sendBytes(peer, kControlChannel, bytes, true);
}

void NetSession::sendHello(ENetPeer* peer) {
  std::vector<uint8_t> hello = {kControlHello};
  putU32(hello, myOrder_);
  hello.insert(hello.end(), playerName_.begin(), playerName_.end());
  sendControl(peer, std::move(hello));
}

void NetSession::handleConnect(ENetPeer* peer) {
  enet_peer_timeout(peer, 0, kPeerTimeoutMillis, kPeerTimeoutMillis);
  if (!peer->data) {
    // Someone connected to us: a joining player (it asks to join), an older player's link
    // from a newer one (it says hello), or anyone else (heard, never listed).
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(nextPeerKey_++));
    return;
  }
  // A link this copy asked for, to a player of the session list.
  if (memberByPeer(peer)) sendHello(peer);
}

void NetSession::handleDisconnect(ENetPeer* peer) {
  state_.forgetSender(peerKey(peer));
  peer->data = nullptr;
  if (!isHost_ && peer == upstream_) {
    hostLeft(peer);
    return;
  }
  Member* m = memberByPeer(peer);
  if (!m) return;
  if (isHost_) {
    notice("\"" + m->name + "\" has left\r\n");
    std::erase_if(members_, [&](const Member& k) { return k.peer == peer; });
    sendSessionList();
    return;
  }
  // The host's next session list says whether the player left the session.
  m->peer = nullptr;
}

void NetSession::hostLeft(ENetPeer* peer) {
  upstream_ = nullptr;
  std::string name = "unknown";
  if (Member* host = memberByPeer(peer)) name = host->name;
  std::erase_if(members_, [&](const Member& m) { return m.peer == peer; });
  // The oldest remaining player takes over; every player holds the same session list.
  notice("\"" + name + "\" has left\r\n");
  auto oldest = std::min_element(members_.begin(), members_.end(),
                                 [](const Member& a, const Member& b) { return a.order < b.order; });
  if (oldest != members_.end() && oldest->order < myOrder_) {
    // Already connected to it, as to every older player; otherwise connect now.
    if (!oldest->peer) oldest->peer = connectTo(oldest->ip, oldest->port);
    upstream_ = oldest->peer;
    return;
  }
  isHost_ = true;
  state_.setHost(true);
  notice("You have become the host\r\n");
  // A player this copy has no connection to has left too (or cannot be reached).
  for (const Member& m : members_)
    if (!m.peer) notice("\"" + m.name + "\" has left\r\n");
  std::erase_if(members_, [](const Member& m) { return !m.peer; });
  for (Member& m : members_) {
    nextOrder_ = std::max(nextOrder_, m.order + 1);
    if (!m.listed) notice("\"" + m.name + "\" has joined\r\n");
    m.listed = true;
  }
  nextOrder_ = std::max(nextOrder_, myOrder_ + 1);
  sendSessionList();
}

void NetSession::sendSessionList() {
  std::vector<uint8_t> list = {kControlList};
  putU32(list, myOrder_);
  putU32(list, static_cast<uint32_t>(members_.size() + 1));
  auto put = [&](uint32_t order, uint32_t ip, uint16_t port, const std::string& name) {
    putU32(list, order);
    putU32(list, ip);
    list.push_back(static_cast<uint8_t>(port));
    list.push_back(static_cast<uint8_t>(port >> 8));
    list.push_back(static_cast<uint8_t>(name.size()));
    list.insert(list.end(), name.begin(), name.end());
  };
  put(myOrder_, 0, 0, playerName_);  // the players reach the host through the link they joined by
  for (const Member& m : members_) put(m.order, m.ip, m.port, m.name);
  for (const Member& m : members_)
    if (m.peer) sendControl(m.peer, list);
}

void NetSession::handleJoinRequest(ENetPeer* from, std::string name) {
  // Only the host takes players in; a player already in asks once.
  if (!isHost_ || memberByPeer(from) || members_.size() + 1 >= static_cast<size_t>(kNetPlayerCount)) return;
  Member m;
  m.order = nextOrder_++;
  m.ip = from->address.host;
  m.port = from->address.port;  // the joining player's one socket: it also takes connections
  m.name = cleanName(std::move(name));
  m.peer = from;
  m.listed = true;
  std::vector<uint8_t> welcome = {kControlWelcome};
  putU32(welcome, m.order);
  // The session's name, which the player answers searches with if it takes over.
  welcome.insert(welcome.end(), sessionName_.begin(), sessionName_.end());
  sendControl(from, std::move(welcome));
  members_.push_back(m);
  notice("\"" + m.name + "\" has joined\r\n");
  sendSessionList();
}

void NetSession::handleHello(ENetPeer* from, const uint8_t* p, const uint8_t* end) {
  uint32_t order = 0;
  if (!takeU32(p, end, order) || order == myOrder_ || order >= kMaxOrder) return;
  if (Member* m = memberByOrder(order)) {
    if (!m->peer) m->peer = from;
    return;
  }
  // A newer player whose place in the session list has not reached us yet.
  if (members_.size() + 1 >= static_cast<size_t>(kNetPlayerCount)) return;
  Member m;
  m.order = order;
  m.ip = from->address.host;
  m.port = from->address.port;
  m.name = cleanName(std::string(p, end));
  m.peer = from;
  if (isHost_) {
    // A player that reached this copy only after it took over: back in the list.
    m.listed = true;
    nextOrder_ = std::max(nextOrder_, order + 1);
    members_.push_back(m);
    notice("\"" + m.name + "\" has joined\r\n");
    sendSessionList();
    return;
  }
  members_.push_back(m);
}

void NetSession::handleSessionList(ENetPeer* from, const uint8_t* p, const uint8_t* end) {
  if (isHost_) return;
  Member* sender = memberByPeer(from);
  if (from != upstream_) {
    // The player that takes over when the host leaves may tell us before we see the host go.
    if (!sender) return;
    for (const Member& m : members_)
      if (m.peer != upstream_ && m.order < sender->order) return;
  }
  uint32_t hostOrder = 0, count = 0;
  if (!takeU32(p, end, hostOrder) || !takeU32(p, end, count) || count > kNetPlayerCount) return;
  std::vector<Member> list;
  for (uint32_t i = 0; i < count; ++i) {
    Member m;
    if (!takeU32(p, end, m.order) || !takeU32(p, end, m.ip) || end - p < 3) return;
    m.port = static_cast<uint16_t>(p[0] | p[1] << 8);
    size_t length = p[2];
    p += 3;
    if (static_cast<size_t>(end - p) < length) return;
    m.name = cleanName(std::string(p, p + length));
    p += length;
    list.push_back(m);
  }
  if (p != end) return;  // the whole list or none of it
  if (sender && sender->order != hostOrder) return;

  upstream_ = from;
  uint32_t newest = 0;
  std::vector<Member> next;
  for (Member& m : list) {
    newest = std::max(newest, m.order);
    if (m.order == myOrder_) continue;
    const Member* known = memberByOrder(m.order);
    if (!known || !known->listed) notice("\"" + m.name + "\" has joined\r\n");
    m.peer = m.order == hostOrder ? from : known ? known->peer : nullptr;
    m.listed = true;
    if (std::none_of(next.begin(), next.end(), [&](const Member& k) { return k.order == m.order; }))
      next.push_back(m);
  }
  for (const Member& k : members_) {
    if (std::any_of(list.begin(), list.end(), [&](const Member& m) { return m.order == k.order; })) continue;
    if (k.listed) {
      notice("\"" + k.name + "\" has left\r\n");
    } else if (k.order > newest && k.peer) {
      next.push_back(k);  // said hello before the list that names it
    }
  }
  std::sort(next.begin(), next.end(), [](const Member& a, const Member& b) { return a.order < b.order; });
  members_ = std::move(next);
  nextOrder_ = std::max(nextOrder_, newest + 1);
  connectToOlderPlayers();
}

void NetSession::connectToOlderPlayers() {
  // Each pair of players is linked once: the newer one connects to the older one.
  for (Member& m : members_)
    if (!m.peer && m.order < myOrder_ && m.ip != 0) m.peer = connectTo(m.ip, m.port);
}

void NetSession::handleReceive(ENetPeer* from, uint8_t channel, const uint8_t* data, size_t size) {
  const uint8_t* end = data + size;
  if (channel == kGameChannel) {
    // Read and applied here only: with every player linked to every other, nothing is passed on.
    state_.receive(std::span<const uint8_t>(data, size), peerKey(from));
    return;
  }
  if (channel != kControlChannel || size == 0) return;
  const uint8_t* p = data + 1;
  switch (data[0]) {
    case kControlJoin:
      handleJoinRequest(from, std::string(p, end));
      return;
    case kControlWelcome: {
      uint32_t order = 0;
      if (from == upstream_ && takeU32(p, end, order) && order < kMaxOrder) {
        myOrder_ = order;
        sessionName_ = cleanNetName(std::string(p, end), kSessionNameChars, "Session");
      }
      return;
    }
    case kControlList:
      handleSessionList(from, p, end);
      return;
    case kControlHello:
      handleHello(from, p, end);
      return;
    case kControlNameQuery:
      // A search at this port: only the host speaks for the session.
      if (isHost_) {
        std::vector<uint8_t> answer = {kControlNameAnswer};
        answer.insert(answer.end(), sessionName_.begin(), sessionName_.end());
        sendControl(from, std::move(answer));
      }
      return;
    default:
      return;
  }
}

}  // namespace quarn
