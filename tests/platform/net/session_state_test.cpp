// The session state that the receiving thread fills and the world step reads: packets applied
// whole, replays and other games refused and counted, the send countdown and the statistics.

#include "platform/net/session_state.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace quarn {
namespace {

constexpr uint32_t kGame = 77;

struct Session {
  SessionState state;
  std::array<uint32_t, kNetElementCount> netSync{};
  Session() {
    netSync[4] = kSyncPosition;
    state.open(kGame, false);
    state.setReceiverView(netSync, 10, 2 * kSharedRecordBytes);
  }
};

std::vector<uint8_t> positionPacket(int32_t player, uint16_t sequence, int32_t x, uint32_t game = kGame) {
  OutgoingElement e;
  e.number = 4;
  e.netSync = kSyncPosition;
  e.words[kInPosition] = x;
  std::vector<SharedPair> pairs = {{kSharedRecordBytes, x * 2}};
  return buildStatePacket({game, player, sequence}, std::span(&e, 1), true, pairs);
}

TEST(SessionState, AppliesNewerPacketsAndCountsTheRest) {
  Session s;
  EXPECT_EQ(s.state.incoming(4)[kInReceived], kNetEmptyWord);
  EXPECT_EQ(s.state.receive(positionPacket(2, 10, 500), 1), ReceiveResult::kApplied);
  EXPECT_EQ(s.state.incoming(4)[kInReceived], 0);
  EXPECT_EQ(s.state.incoming(4)[kInPosition], 500);
  EXPECT_EQ(s.state.sharedValue(kSharedRecordBytes), 1000);
  EXPECT_EQ(s.state.sharedValue(0), kNetEmptyWord);

  // A replayed or older packet from the same peer changes nothing; another peer's sequence
  // is its own; the sequence wraps.
  EXPECT_EQ(s.state.receive(positionPacket(2, 10, 1), 1), ReceiveResult::kReplayed);
  EXPECT_EQ(s.state.receive(positionPacket(2, 9, 2), 1), ReceiveResult::kReplayed);
  EXPECT_EQ(s.state.incoming(4)[kInPosition], 500);
  EXPECT_EQ(s.state.receive(positionPacket(3, 1, 3), 2), ReceiveResult::kApplied);
  EXPECT_EQ(s.state.receive(positionPacket(3, 0xFFFF, 4), 2), ReceiveResult::kReplayed);
  EXPECT_EQ(s.state.receive(positionPacket(2, 0x8000, 5), 1), ReceiveResult::kApplied);
  EXPECT_EQ(s.state.receive(positionPacket(2, 0xFFF0, 5), 1), ReceiveResult::kApplied);
  EXPECT_EQ(s.state.receive(positionPacket(2, 3, 6), 1), ReceiveResult::kApplied);  // wrapped
  EXPECT_EQ(s.state.incoming(4)[kInPosition], 6);

  // Malformed: cut short by one byte; nothing of it lands.
  auto cut = positionPacket(2, 4, 7);
  cut.pop_back();
  EXPECT_EQ(s.state.receive(cut, 1), ReceiveResult::kMalformed);
  EXPECT_EQ(s.state.incoming(4)[kInPosition], 6);
  EXPECT_EQ(s.state.sharedValue(kSharedRecordBytes), 12);

  // Another game marks the session until a tick that is a multiple of 64 clears the mark.
  EXPECT_FALSE(s.state.mismatch(1));
  EXPECT_EQ(s.state.receive(positionPacket(2, 5, 8, kGame + 1), 1), ReceiveResult::kOtherGame);
  EXPECT_EQ(s.state.incoming(4)[kInPosition], 6);
  EXPECT_TRUE(s.state.mismatch(63));
  EXPECT_FALSE(s.state.mismatch(64));

  ReceiveCounts counts = s.state.counts();
  EXPECT_EQ(counts.applied, 5u);
  EXPECT_EQ(counts.replayed, 3u);
  EXPECT_EQ(counts.malformed, 1u);
  EXPECT_EQ(counts.otherGame, 1u);
  EXPECT_EQ(s.state.activity(2), 4);
  EXPECT_EQ(s.state.activity(3), 1);

  s.state.close();
  EXPECT_EQ(s.state.receive(positionPacket(2, 100, 9), 1), ReceiveResult::kInactive);
}

// Copies whose brains never set a player number all send number 0, each with its own
// sequence: every one of them is heard. A peer that reconnects starts its sequence again.
TEST(SessionState, SequencesAreFollowedPerPeerNotPerPlayerNumber) {
  Session s;
  EXPECT_EQ(s.state.receive(positionPacket(0, 50, 1), 11), ReceiveResult::kApplied);
  EXPECT_EQ(s.state.receive(positionPacket(0, 3, 2), 12), ReceiveResult::kApplied);
  EXPECT_EQ(s.state.incoming(4)[kInPosition], 2);
  EXPECT_EQ(s.state.receive(positionPacket(0, 4, 3), 12), ReceiveResult::kApplied);
  EXPECT_EQ(s.state.receive(positionPacket(0, 50, 4), 11), ReceiveResult::kReplayed);
  EXPECT_EQ(s.state.activity(0), 3);
  s.state.forgetSender(12);
  EXPECT_EQ(s.state.receive(positionPacket(0, 1, 5), 12), ReceiveResult::kApplied);
  EXPECT_EQ(s.state.incoming(4)[kInPosition], 5);
}

// The receiver's view is passed on every step: passing the same one again keeps the shared
// values that arrived; a shared list of another size starts again from nothing received.
TEST(SessionState, SameViewKeepsWhatArrived) {
  Session s;
  ASSERT_EQ(s.state.receive(positionPacket(2, 1, 21), 1), ReceiveResult::kApplied);
  s.state.setReceiverView(s.netSync, 10, 2 * kSharedRecordBytes);
  EXPECT_EQ(s.state.sharedValue(kSharedRecordBytes), 42);
  s.state.setSharedValue(0, 7);
  EXPECT_EQ(s.state.sharedValue(0), 7);
  s.state.setSharedValue(5 * kSharedRecordBytes, 7);  // outside the table: ignored
  EXPECT_EQ(s.state.sharedValue(5 * kSharedRecordBytes), kNetEmptyWord);
  s.state.setReceiverView(s.netSync, 10, 3 * kSharedRecordBytes);
  EXPECT_EQ(s.state.sharedValue(kSharedRecordBytes), kNetEmptyWord);
  // A view without element 4 shared: the same bytes are now refused whole.
  std::array<uint32_t, kNetElementCount> none{};
  s.state.setReceiverView(none, 10, 3 * kSharedRecordBytes);
  EXPECT_EQ(s.state.receive(positionPacket(2, 2, 22), 1), ReceiveResult::kMalformed);
}

TEST(SessionState, SendCountdownFollowsThePartners) {
  Session s;
  // Silent partners: one packet every 90 steps.
  std::vector<uint32_t> sends;
  for (uint32_t tick = 1; tick <= 200; ++tick)
    if (s.state.stepExchange(tick)) sends.push_back(tick);
  EXPECT_EQ(sends, (std::vector<uint32_t>{90, 180}));

  // Two partners heard often enough to count as active: the answer goes out on the step after
  // both were heard, not after one.
  uint16_t sequence = 1;
  for (uint32_t tick = 201; tick <= 256; ++tick) {
    s.state.receive(positionPacket(5, sequence, 1), 1);
    s.state.receive(positionPacket(6, sequence++, 1), 2);
    s.state.stepExchange(tick);
  }
  EXPECT_EQ(s.state.activePlayers(), 2);  // recounted at tick 256
  s.state.stepExchange(257);
  s.state.receive(positionPacket(5, sequence, 1), 1);
  EXPECT_GT(s.state.sendCountdown(), 0);
  s.state.receive(positionPacket(6, sequence++, 1), 2);
  EXPECT_EQ(s.state.sendCountdown(), 0);
  EXPECT_TRUE(s.state.stepExchange(258));
  EXPECT_EQ(s.state.sendCountdown(), kSendCountdownStart);

  // Activity halves every 128 steps; a silent player drops out of the count.
  for (uint32_t tick = 259; tick <= 640; ++tick) s.state.stepExchange(tick);
  EXPECT_EQ(s.state.activePlayers(), 2);  // 29 halved three times: still above 1
  for (uint32_t tick = 641; tick <= 768; ++tick) s.state.stepExchange(tick);
  EXPECT_EQ(s.state.activePlayers(), 0);
}

TEST(SessionState, TextsQueueWhileThereIsRoom) {
  Session s;
  // Word 0, the sender's player number, the text.
  auto text = [](const std::string& t, uint8_t player = 7) {
    std::vector<uint8_t> b = {0, 0, 0, 0, player, 0, 0, 0};
    b.insert(b.end(), t.begin(), t.end());
    return b;
  };
  EXPECT_EQ(s.state.receive(text("hello"), 1), ReceiveResult::kApplied);
  EXPECT_EQ(s.state.receive(text(std::string(1000, 'x'), 0), 2), ReceiveResult::kApplied);
  // No sender, or one outside the player numbers: refused and counted.
  EXPECT_EQ(s.state.receive(std::vector<uint8_t>{0, 0, 0, 0, 5}, 1), ReceiveResult::kMalformed);
  EXPECT_EQ(s.state.receive(text("who?", 100), 1), ReceiveResult::kMalformed);
  EXPECT_EQ(s.state.counts().malformed, 2u);
  TextMessage m;
  ASSERT_TRUE(s.state.pollText(m));
  EXPECT_EQ(m.sender, 7u);  // the player number, whichever connection it came through
  EXPECT_EQ(m.text, "hello");
  ASSERT_TRUE(s.state.pollText(m));
  EXPECT_EQ(m.sender, 0u);
  EXPECT_EQ(m.text.size(), kMaxTextBytes);
  EXPECT_FALSE(s.state.pollText(m));
  // A full buffer drops further texts instead of growing.
  int kept = 0;
  for (int i = 0; i < 100; ++i) s.state.receive(text(std::string(200, 'y')), 1);
  while (s.state.pollText(m)) ++kept;
  EXPECT_EQ(kept, static_cast<int>(kTextBufferBytes / 204));
}

// A receiving thread and a reading thread at once: every element read is one packet's whole
// state (x, y, z written together), never a mix. Run under ThreadSanitizer in CI as well.
TEST(SessionState, ReadersNeverSeeHalfAPacket) {
  SessionState state;
  std::array<uint32_t, kNetElementCount> netSync{};
  netSync[4] = kSyncPosition;
  state.open(kGame, false);
  state.setReceiverView(netSync, 10, 0);
  std::atomic<bool> done{false};
  std::thread receiver([&] {
    for (int i = 1; i <= 20000; ++i) {
      OutgoingElement e;
      e.number = 4;
      e.netSync = kSyncPosition;
      e.words[kInPosition] = e.words[kInPosition + 1] = e.words[kInPosition + 2] = i;
      state.receive(buildStatePacket({kGame, 1, static_cast<uint16_t>(i)}, std::span(&e, 1), false, {}), 1);
    }
    done = true;
  });
  int torn = 0, reads = 0;
  while (!done) {
    NetStateWords w = state.incoming(4);
    torn += w[kInPosition] != w[kInPosition + 1] || w[kInPosition] != w[kInPosition + 2];
    ++reads;
  }
  receiver.join();
  EXPECT_EQ(torn, 0) << reads;
  EXPECT_EQ(state.incoming(4)[kInPosition], 20000);
}

}  // namespace
}  // namespace quarn
