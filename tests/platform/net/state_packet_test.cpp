// The state packet: what one copy builds, another reads back exactly; anything malformed is
// refused as a whole with its reason.

#include "platform/net/state_packet.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace quarn {
namespace {

// The game id that both the builder and the fixture's context use, so the packets built here match
// the receiving side unless a case changes the id.
constexpr uint32_t kGame = 0x51A7C0DE;

// The receiving side's view. Elements above 9 are refused, each element's sync mask says which
// groups it may receive, and the shared table holds four records.
struct Fixture {
  std::array<uint32_t, kNetElementCount> netSync{};
  PacketContext context() const {
    PacketContext c;
    c.gameId = kGame;
    c.highestElement = 9;
    c.netSync = netSync;
    // Pair positions are checked against this size. The round trip's pairs at 0 and 3 *
    // kSharedRecordBytes lie inside it.
    c.sharedTableBytes = 4 * kSharedRecordBytes;
    return c;
  }
};

// Each word holds base plus its index, so a word read back shows which slot it came from and
// whether it moved.
OutgoingElement element(int32_t number, uint32_t sync, int32_t base) {
  OutgoingElement e;
  e.number = number;
  e.netSync = sync;
  for (int i = 0; i < kNetStateWords; ++i) e.words[i] = base + i;
  return e;
}

// Appends the word low byte first, so hand-made packets can be laid out without the builder.
void putWord(std::vector<uint8_t>& bytes, uint32_t word) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

TEST(StatePacket, RoundTripsEveryGroupAndTheSharedSection) {
  Fixture f;
  f.netSync[2] = kSyncVelocity | kSyncPosition | 0x0C;  // smoothing bits travel nowhere
  f.netSync[5] = kSyncSpin | kSyncRotation | kSyncFlags | kSyncFrame;
  f.netSync[7] = 0xCC;  // smoothing only: not shared
  // Element 7 carries only smoothing bits, so the builder sends nothing for it and just two
  // elements come back.
  std::vector<OutgoingElement> out = {element(2, f.netSync[2], 100), element(5, f.netSync[5], -500),
                                      element(7, f.netSync[7], 9)};
  out[1].words[kInFlags] = 0x1C3;  // only the low byte is sent
  std::vector<SharedPair> pairs = {{0, 11}, {3 * kSharedRecordBytes, -7}};
  std::vector<uint8_t> bytes = buildStatePacket({kGame, 42, 0xBEEF}, out, true, pairs);
  // header 8 + (1+6)*4 + (1+6+1)*4 + 1 + (2 + 4)*4
  EXPECT_EQ(bytes.size(), 8u + 28 + 32 + 1 + 24);

  ParsedPacket in;
  ASSERT_EQ(parseStatePacket(bytes, f.context(), in), PacketVerdict::kAccepted);
  EXPECT_EQ(in.header.player, 42);
  EXPECT_EQ(in.header.sequence, 0xBEEF);
  ASSERT_EQ(in.elements.size(), 2u);
  EXPECT_EQ(in.elements[0].number, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(in.elements[0].words[i], 100 + i);
  // Words of groups that were not sent come back as kNetEmptyWord rather than as zero.
  for (int i = 6; i < kNetStateWords; ++i) EXPECT_EQ(in.elements[0].words[i], kNetEmptyWord) << i;
  EXPECT_EQ(in.elements[1].number, 5);
  EXPECT_EQ(in.elements[1].words[kInVelocity], kNetEmptyWord);
  for (int i = kInSpin; i < kInFlags; ++i) EXPECT_EQ(in.elements[1].words[i], -500 + i);
  EXPECT_EQ(in.elements[1].words[kInFlags], 0xC3);
  EXPECT_EQ(in.elements[1].words[kInFrame], -500 + kInFrame);
  ASSERT_EQ(in.pairs.size(), 2u);
  EXPECT_EQ(in.pairs[1].position, 3 * kSharedRecordBytes);
  EXPECT_EQ(in.pairs[1].value, -7);
}

TEST(StatePacket, NothingToSayBuildsNoPacket) {
  // Sync 0xCC holds only smoothing bits. With no shared section as well, there is nothing to send
  // and the result is empty.
  std::vector<OutgoingElement> none = {element(1, 0xCC, 0)};
  EXPECT_TRUE(buildStatePacket({kGame, 1, 0}, none, false, {}).empty());
  // An empty shared section is still something to say: it carries the count 0.
  EXPECT_EQ(buildStatePacket({kGame, 1, 0}, none, true, {}).size(), 16u);
}

TEST(StatePacket, MalformedPacketsAreRefusedWhole) {
  Fixture f;
  f.netSync[1] = kSyncPosition;
  f.netSync[3] = kSyncFlags;
  std::vector<OutgoingElement> out = {element(1, kSyncPosition, 10), element(3, kSyncFlags, 0)};
  const std::vector<uint8_t> good =
      buildStatePacket({kGame, 3, 1}, out, true, std::vector<SharedPair>{{8, 1}});
  ParsedPacket in;
  ASSERT_EQ(parseStatePacket(good, f.context(), in), PacketVerdict::kAccepted);

  // Only the 8-byte header of game id and sender, for cases that append their own words.
  auto header = [](uint32_t game, uint32_t sender) {
    std::vector<uint8_t> b;
    putWord(b, game);
    putWord(b, sender);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    PacketVerdict verdict;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, PacketVerdict::kTooShort});
  cases.push_back(
      {"one word", std::vector<uint8_t>(good.begin(), good.begin() + 4), PacketVerdict::kTooShort});
  {
    auto b = good;
    b[0] ^= 1;
    cases.push_back({"other game", b, PacketVerdict::kOtherGame});
  }
  cases.push_back({"player 100", header(kGame, 100), PacketVerdict::kBadPlayer});
  // 10 is above highestElement 9, and element 0 has a zero sync mask in the fixture.
  for (uint32_t number : {10u, 0xFFFFFFFEu, 256u, 0u /* shares nothing here */}) {
    auto b = header(kGame, 1);
    putWord(b, number);
    cases.push_back({"element number", b, PacketVerdict::kBadElement});
  }
  {
    // Element 3 twice, each time with its one flags byte. The repeat makes the whole packet bad,
    // not just the second record.
    auto b = header(kGame, 1);
    putWord(b, 3);
    b.push_back(1);
    putWord(b, 3);
    b.push_back(1);
    cases.push_back({"element twice", b, PacketVerdict::kBadElement});
  }
  for (size_t cut = 9; cut < good.size(); ++cut)
    if (cut != 8 + 16 && cut != 8 + 16 + 5)  // whole element records end a packet legally
      cases.push_back(
          {"cut", std::vector<uint8_t>(good.begin(), good.begin() + cut), PacketVerdict::kTruncated});
  {
    auto b = good;
    b.push_back(0);
    cases.push_back({"one byte more", b, PacketVerdict::kTrailingBytes});
  }
  cases.push_back({"huge", std::vector<uint8_t>(kNetMaxPacketBytes + 1, 0), PacketVerdict::kTooLong});
  for (uint32_t count : {2049u, 0x80000000u}) {
    auto b = header(kGame, 1);
    // 0xFFFFFFFF in place of an element number opens the shared section, and the pair count
    // follows it.
    putWord(b, 0xFFFFFFFF);
    putWord(b, count);
    cases.push_back({"pair count", b, PacketVerdict::kTooManyPairs});
  }
  for (uint32_t position : {4u, 32u, 0xFFFFFFF8u}) {
    auto b = header(kGame, 1);
    putWord(b, 0xFFFFFFFF);
    putWord(b, 1);
    putWord(b, position);
    putWord(b, 5);
    cases.push_back({"pair position", b, PacketVerdict::kBadSharedEntry});
  }
  // The same `in` is reused after the accepted parse filled it, so every refusal must leave it
  // empty again.
  for (const Case& c : cases) {
    EXPECT_EQ(parseStatePacket(c.bytes, f.context(), in), c.verdict)
        << c.what << " (" << c.bytes.size() << " bytes)";
    EXPECT_TRUE(in.elements.empty() && in.pairs.empty()) << c.what;
  }
  // A shared list with no entries on this side takes no pair.
  PacketContext noList = f.context();
  // The good packet carries a pair at position 8, which a table of size 0 cannot hold.
  noList.sharedTableBytes = 0;
  EXPECT_EQ(parseStatePacket(good, noList, in), PacketVerdict::kBadSharedEntry);
}

}  // namespace
}  // namespace quarn
