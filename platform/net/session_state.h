#pragma once
// The state a network session shares between its receiving worker thread and the main
// thread's world step: incoming element state, shared-list values, activity counters, the
// send countdown, the host flag, the mismatch mark, texts and the counts of refused packets.
//
// Every member is reached only through these functions under the one lock, so a packet is
// applied all at once or not at all and the world step never reads half of one. A packet is
// read and checked outside the lock, against an unchanging snapshot of the receiver's view,
// and only the finished result is published under it: a flood of packets holds the lock for
// the moment each takes to be copied in, not for its reading.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/state_packet.h"

namespace quarn {

inline constexpr int kSendCountdownStart = 90;
inline constexpr int kActivityPeriod = 128;  // frames between halvings of the activity counters
inline constexpr size_t kTextBufferBytes = 4096;
inline constexpr size_t kMaxTextBytes = 255;  // one message's text

// What the receiver did with one packet, beyond the reading verdicts.
enum class ReceiveResult {
  kApplied,
  kOtherGame,  // marks the session as mismatched
  kMalformed,  // refused by the reader
  kReplayed,   // not newer than the last packet applied from that peer
  kInactive,   // no session open
};

struct ReceiveCounts {
  uint64_t applied = 0;
  uint64_t otherGame = 0;
  uint64_t malformed = 0;
  uint64_t replayed = 0;
};

struct TextMessage {
  uint32_t sender = 0;  // the sender's player number
  std::string text;
};

class SessionState {
 public:
  SessionState();

  // Configuration, set by the main thread before the worker starts or between frames.
  void open(uint32_t gameId, bool host);
  void close();
  bool active() const;
  void setReceiverView(std::span<const uint32_t> netSync, int32_t highestElement, int32_t sharedTableBytes);
  void setPlayerNumber(int32_t player);
  int32_t playerNumber() const;
  void setHost(bool host);
  bool host() const;

  // Worker thread: one received message (a state packet or, with first word 0, a text: the
  // sender's player number, then the text) from the peer `sender` (a non-zero identifier of
  // the connection it came through). Send
  // sequences are followed per peer: the player number in a packet is whatever its brains set,
  // and copies that never set one all send 0.
  ReceiveResult receive(std::span<const uint8_t> bytes, uint32_t sender);
  // Forgets a peer's send sequence when its connection ends.
  void forgetSender(uint32_t sender);

  // Main thread, once per world step: the statistics and the send countdown. True when this
  // step sends.
  bool stepExchange(uint32_t tickCounter);
  // The next sequence number for an outgoing packet.
  uint16_t nextSequence();

  // Main thread: incoming element state and shared values.
  NetStateWords incoming(int32_t element) const;
  // Every element's incoming state at once: what the world step reads once per step, so that
  // it takes the lock once rather than once per element.
  void copyIncoming(std::array<NetStateWords, kNetElementCount>& out) const;
  int32_t sharedValue(int32_t position) const;  // kNetEmptyWord when none arrived
  // The entry's value, when one arrived (or was set): -1 is a value like any other.
  std::optional<int32_t> sharedEntry(int32_t position) const;
  // Stores a value in an entry of the shared-list table (the world step's preparation of the
  // remote entries before anything arrived).
  void setSharedValue(int32_t position, int32_t value);
  // The mismatch mark; on a tick that is a multiple of 64 it is cleared first.
  bool mismatch(uint32_t tickCounter);
  int32_t activity(int32_t player) const;
  int32_t activePlayers() const;
  int32_t sendCountdown() const;
  ReceiveCounts counts() const;

  // Text messages: appended by the worker while the buffer has room, taken by the brains.
  bool pollText(TextMessage& out);

 private:
  // What a packet is read against; replaced whole, never changed in place, so the worker can
  // read with it after letting go of the lock.
  struct ReceiverView {
    uint32_t gameId = 0;
    std::vector<uint32_t> netSync = std::vector<uint32_t>(kNetElementCount, 0);
    int32_t highestElement = kNetElementCount - 1;
    int32_t sharedTableBytes = 0;
  };

  ReceiveResult applyLocked(const ParsedPacket& packet, uint32_t sender);

  mutable std::mutex lock_;
  bool active_ = false;
  bool host_ = false;
  int32_t player_ = 0;
  std::shared_ptr<const ReceiverView> view_ = std::make_shared<ReceiverView>();
  std::array<NetStateWords, kNetElementCount> incoming_;
  std::vector<std::optional<int32_t>> shared_;
  std::array<int32_t, kNetPlayerCount> activity_{};
  std::unordered_map<uint32_t, uint16_t> lastSequence_;  // per peer; absent: nothing heard yet
  int32_t activePlayers_ = 0;
  int32_t sendCountdown_ = kSendCountdownStart;
  int32_t packetsSinceSend_ = 0;
  uint16_t sequence_ = 0;
  bool mismatch_ = false;
  std::deque<TextMessage> texts_;
  size_t textBytes_ = 0;
  ReceiveCounts counts_;
};

}  // namespace quarn
