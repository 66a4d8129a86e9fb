#pragma once
// The state a network session shares between its receiving worker thread and the main
// thread's world step: incoming element state, shared-list values, activity counters, the
// send countdown, the host flag, the mismatch mark, texts and the counts of refused packets.
//
// Every member is reached only through these functions, each of which holds the one lock for
// its whole work, so a packet is applied all at once or not at all and the world step never
// reads half of one.

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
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
  kReplayed,   // not newer than the last packet applied from that player
  kInactive,   // no session open
};

struct ReceiveCounts {
  uint64_t applied = 0;
  uint64_t otherGame = 0;
  uint64_t malformed = 0;
  uint64_t replayed = 0;
};

struct TextMessage {
  uint32_t sender = 0;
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

  // Worker thread: one received message (a state packet or, with first word 0, a text).
  ReceiveResult receive(std::span<const uint8_t> bytes, uint32_t senderId);
  // Forgets the send sequence of a player, so that a copy that joins again is heard.
  void forgetSequences();

  // Main thread, once per world step: the statistics and the send countdown. True when this
  // step sends.
  bool stepExchange(uint32_t tickCounter);
  // The next sequence number for an outgoing packet.
  uint16_t nextSequence();

  // Main thread: incoming element state and shared values.
  NetStateWords incoming(int32_t element) const;
  int32_t sharedValue(int32_t position) const;  // kNetEmptyWord when none arrived
  // The mismatch mark; on a tick that is a multiple of 64 it is cleared first.
  bool mismatch(uint32_t tickCounter);
  int32_t activity(int32_t player) const;
  int32_t activePlayers() const;
  int32_t sendCountdown() const;
  ReceiveCounts counts() const;

  // Text messages: appended by the worker while the buffer has room, taken by the brains.
  bool pollText(TextMessage& out);

 private:
  mutable std::mutex lock_;
  bool active_ = false;
  uint32_t gameId_ = 0;
  bool host_ = false;
  int32_t player_ = 0;
  std::vector<uint32_t> netSync_ = std::vector<uint32_t>(kNetElementCount, 0);
  int32_t highestElement_ = kNetElementCount - 1;
  int32_t sharedTableBytes_ = 0;
  std::array<NetStateWords, kNetElementCount> incoming_;
  std::vector<int32_t> shared_;
  std::array<int32_t, kNetPlayerCount> activity_{};
  std::array<int32_t, kNetPlayerCount> lastSequence_{};  // -1: nothing heard yet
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
