#pragma once
// A network session over ENet: this copy either hosts (listens on a port) or joins a host.
// Every player is connected to every other one and sends its state packets and texts to each
// directly: nothing is passed on, so no copy ever forwards bytes that it has not read itself.
// The host keeps the session list (every player in join order, with the address the host sees
// it at) and sends it to all players whenever it changes; a player that joins connects to the
// players older than itself from that list. When the host leaves, the oldest remaining player
// takes over the list ("You have become the host"); the others are already connected to it.
//
// ENet is used only by the worker thread once the session is open: the main thread hands
// outgoing packets over through a queue and reads what arrived through SessionState.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/session_state.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace quarn {

struct JoinOptions {
  std::string address = "127.0.0.1";
  uint16_t port = 0;
  int attempts = 1;          // tries to reach the host
  int attemptMillis = 1000;  // how long each try waits for an answer
};

class NetSession {
 public:
  explicit NetSession(SessionState& state);
  ~NetSession();
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  // Opens the session and starts the worker; on failure `problem` says why. Port 0 hosts on
  // a free port (see port()). A search at the port is answered with `sessionName` (cleaned;
  // "Session" when empty).
  bool hostSession(uint16_t port, uint32_t gameId, const std::string& playerName,
                   const std::string& sessionName, std::string& problem);
  bool joinSession(const JoinOptions& options, uint32_t gameId, const std::string& playerName,
                   std::string& problem);
  // Stops the worker, says goodbye to the peers and releases ENet. Safe to call twice.
  void close();

  bool open() const { return worker_.joinable(); }
  uint16_t port() const { return port_; }
  uint32_t gameId() const { return gameId_; }

  // Main thread: a state packet (sent unreliably: a newer one replaces it) or a text (sent
  // reliably) to every other player.
  void sendState(std::vector<uint8_t> bytes);
  void sendText(const std::string& text);

  // Main thread: the join, leave and host notices since the last call, each ending in CR LF.
  std::vector<std::string> takeNotices();
  int connectedPeers() const { return connectedPeers_.load(); }

 private:
  struct Member {
    uint32_t order = 0;  // join order: 0 for the first host
    uint32_t ip = 0;
    uint16_t port = 0;
    std::string name = "unknown";
    ENetPeer* peer = nullptr;  // the connection to the player, when there is one
    bool listed = false;       // named by a session list (its joining was announced)
  };
  struct Outgoing {
    std::vector<uint8_t> bytes;
    bool reliable = false;
  };

  bool start(const std::string& playerName, uint32_t gameId, bool host);
  void run();
  void flushOutgoing();
  void handleReceive(ENetPeer* from, uint8_t channel, const uint8_t* data, size_t size);
  void handleConnect(ENetPeer* peer);
  void handleDisconnect(ENetPeer* peer);
  void handleJoinRequest(ENetPeer* from, std::string name);
  void handleHello(ENetPeer* from, const uint8_t* p, const uint8_t* end);
  void handleSessionList(ENetPeer* from, const uint8_t* p, const uint8_t* end);
  void hostLeft(ENetPeer* peer);
  void connectToOlderPlayers();
  void sendControl(ENetPeer* peer, std::vector<uint8_t> bytes);
  void sendHello(ENetPeer* peer);
  void sendSessionList();
  Member* memberByPeer(ENetPeer* peer);
  Member* memberByOrder(uint32_t order);
  ENetPeer* connectTo(uint32_t ip, uint16_t port);
  void notice(std::string text);

  SessionState& state_;
  ENetHost* host_ = nullptr;
  ENetPeer* upstream_ = nullptr;  // on a joined player: the connection to the host
  uint16_t port_ = 0;
  uint32_t gameId_ = 0;
  bool isHost_ = false;
  std::string playerName_;
  std::string sessionName_;  // what a search at the host's port is told (worker's, once started)
  uint32_t myOrder_ = 0;
  uint32_t nextOrder_ = 1;       // on the host: the next joining player's order
  uint32_t nextPeerKey_ = 1;     // names each connection for the receiver's sequence check
  std::vector<Member> members_;  // the other players, in join order
  std::thread worker_;
  std::atomic<bool> quit_{false};
  std::atomic<int> connectedPeers_{0};
  std::mutex queueLock_;
  std::vector<Outgoing> outgoing_;
  std::vector<std::string> notices_;
};

}  // namespace quarn
