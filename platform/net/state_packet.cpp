/*
 * Builds and reads the state packet described in the header. buildStatePacket() writes
 * little-endian words through putWord() and walks kWordGroups in wire order for each element the
 * sender shares. readPacket() walks the same groups using the receiver's own net_sync word,
 * reading through Reader so that every read is bounds-checked. parseStatePacket() wraps the
 * reader, so a caller gets either a fully parsed packet or an empty one along with the verdict
 * that refused it.
 */
#include "platform/net/state_packet.h"

#include <algorithm>
#include <cstring>

namespace quarn {
namespace {

// One word group: its net_sync bit, the first incoming-state word it fills, and how many words it
// spans.
struct Group {
  uint32_t bits;
  int first;  // incoming-state word
  int words;
};

// In wire order; the flags group is one byte, not a word.
constexpr Group kWordGroups[] = {
    {kSyncVelocity, kInVelocity, 3},
    {kSyncPosition, kInPosition, 3},
    {kSyncSpin, kInSpin, 3},
    {kSyncRotation, kInRotation, 3},
};

// Least significant byte first: 0x01020304 is written as 04 03 02 01.
void putWord(std::vector<uint8_t>& bytes, uint32_t word) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// Reads forward through the packet; every read checks the bytes left.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool word(uint32_t& out) {
    // at_ only advances when enough bytes remain, so it never passes the end and this subtraction
    // cannot wrap.
    if (bytes_.size() - at_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) out |= static_cast<uint32_t>(bytes_[at_ + i]) << (8 * i);
    at_ += 4;
    return true;
  }
  bool byte(uint8_t& out) {
    if (at_ >= bytes_.size()) return false;
    out = bytes_[at_++];
    return true;
  }
  bool done() const { return at_ == bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace

std::vector<uint8_t> buildStatePacket(const PacketHeader& header, std::span<const OutgoingElement> elements,
                                      bool withSharedSection, std::span<const SharedPair> pairs) {
  std::vector<uint8_t> bytes;
  putWord(bytes, header.gameId);
  // Player 3 with sequence 7 gives the sender word 0x00070003; only the low 16 bits of the player
  // are kept.
  putWord(bytes,
          static_cast<uint32_t>(header.player & 0xFFFF) | (static_cast<uint32_t>(header.sequence) << 16));
  for (const OutgoingElement& e : elements) {
    // Elements with only receiver-side smoothing bits are left out entirely, since readPacket()
    // would refuse them.
    if (!netSyncSends(e.netSync)) continue;
    putWord(bytes, static_cast<uint32_t>(e.number));
    for (const Group& g : kWordGroups)
      if (e.netSync & g.bits)
        for (int i = 0; i < g.words; ++i) putWord(bytes, static_cast<uint32_t>(e.words[g.first + i]));
    // Only the low byte of the flags word is sent, and the receiver stores it back as a value from
    // 0 to 255.
    if (e.netSync & kSyncFlags) bytes.push_back(static_cast<uint8_t>(e.words[kInFlags]));
    if (e.netSync & kSyncFrame) putWord(bytes, static_cast<uint32_t>(e.words[kInFrame]));
  }
  if (withSharedSection) {
    // Pairs beyond 2048 are dropped here, in line with the reader's limit.
    size_t count = std::min<size_t>(pairs.size(), kNetMaxSharedPairs);
    // The -1 word ends the element records, since no element number is negative.
    putWord(bytes, static_cast<uint32_t>(kNetEmptyWord));
    putWord(bytes, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
      putWord(bytes, static_cast<uint32_t>(pairs[i].position));
      putWord(bytes, static_cast<uint32_t>(pairs[i].value));
    }
  }
  // Two header words alone mean no element and no shared section, and the empty vector tells the
  // caller there is nothing to send.
  if (bytes.size() <= 8) bytes.clear();
  return bytes;
}

const char* packetVerdictName(PacketVerdict verdict) {
  switch (verdict) {
    case PacketVerdict::kAccepted:
      return "accepted";
    case PacketVerdict::kOtherGame:
      return "other game";
    case PacketVerdict::kTooShort:
      return "too short";
    case PacketVerdict::kTooLong:
      return "too long";
    case PacketVerdict::kBadPlayer:
      return "bad player number";
    case PacketVerdict::kBadElement:
      return "bad element number";
    case PacketVerdict::kTruncated:
      return "truncated";
    case PacketVerdict::kTooManyPairs:
      return "too many shared pairs";
    case PacketVerdict::kBadSharedEntry:
      return "bad shared entry";
    case PacketVerdict::kTrailingBytes:
      return "trailing bytes";
  }
  // Reached only for a value outside the listed verdicts.
  return "unknown";
}

namespace {

PacketVerdict readPacket(std::span<const uint8_t> bytes, const PacketContext& context, ParsedPacket& out) {
  // The size is checked first, so an oversized packet is refused before any of it is read.
  if (bytes.size() > kNetMaxPacketBytes) return PacketVerdict::kTooLong;
  Reader reader(bytes);
  uint32_t gameId = 0, sender = 0;
  if (!reader.word(gameId) || !reader.word(sender)) return PacketVerdict::kTooShort;
  // The game is compared before the player number, so a foreign packet counts as another game
  // whatever its player word holds.
  if (gameId != context.gameId) return PacketVerdict::kOtherGame;
  out.header.gameId = gameId;
  out.header.player = static_cast<int32_t>(sender & 0xFFFF);
  out.header.sequence = static_cast<uint16_t>(sender >> 16);
  if (out.header.player >= kNetPlayerCount) return PacketVerdict::kBadPlayer;

  // An empty netSync span makes highest -1, so every element record is refused.
  int32_t highest = std::min(context.highestElement, static_cast<int32_t>(context.netSync.size()) - 1);
  std::vector<bool> seen(kNetElementCount, false);
  uint32_t word = 0;
  while (true) {
    // A packet may end right after its last element record, with no shared section.
    if (reader.done()) return PacketVerdict::kAccepted;
    if (!reader.word(word)) return PacketVerdict::kTruncated;
    if (static_cast<int32_t>(word) == kNetEmptyWord) break;
    auto number = static_cast<int32_t>(word);
    // Each element may appear only once per packet; a second record for it is refused.
    if (number < 0 || number > highest || number >= kNetElementCount || seen[number])
      return PacketVerdict::kBadElement;
    uint32_t netSync = context.netSync[number];
    // The sender leaves out elements that share nothing; one that arrives anyway means the
    // two sides disagree about the element, and its groups cannot be told apart.
    if (!netSyncSends(netSync)) return PacketVerdict::kBadElement;
    seen[number] = true;
    ParsedElement element;
    element.number = number;
    element.words.fill(kNetEmptyWord);
    for (const Group& g : kWordGroups)
      if (netSync & g.bits)
        for (int i = 0; i < g.words; ++i) {
          if (!reader.word(word)) return PacketVerdict::kTruncated;
          element.words[g.first + i] = static_cast<int32_t>(word);
        }
    if (netSync & kSyncFlags) {
      uint8_t low = 0;
      if (!reader.byte(low)) return PacketVerdict::kTruncated;
      element.words[kInFlags] = low;
    }
    if (netSync & kSyncFrame) {
      if (!reader.word(word)) return PacketVerdict::kTruncated;
      element.words[kInFrame] = static_cast<int32_t>(word);
    }
    out.elements.push_back(element);
  }

  uint32_t count = 0;
  if (!reader.word(count)) return PacketVerdict::kTruncated;
  // The count is read unsigned, so a negative count on the wire, such as -1, reads as 4294967295
  // and is refused here.
  if (count > static_cast<uint32_t>(kNetMaxSharedPairs)) return PacketVerdict::kTooManyPairs;
  for (uint32_t i = 0; i < count; ++i) {
    SharedPair pair;
    uint32_t position = 0, value = 0;
    if (!reader.word(position) || !reader.word(value)) return PacketVerdict::kTruncated;
    pair.position = static_cast<int32_t>(position);
    pair.value = static_cast<int32_t>(value);
    // With a 24-byte table, positions 0, 8 and 16 are accepted, while 4 is off a record and 24 is
    // past the end. A 0-byte table refuses every pair, though a count of 0 still passes.
    if (pair.position < 0 || pair.position % kSharedRecordBytes != 0 ||
        pair.position >= context.sharedTableBytes)
      return PacketVerdict::kBadSharedEntry;
    out.pairs.push_back(pair);
  }
  if (!reader.done()) return PacketVerdict::kTrailingBytes;
  return PacketVerdict::kAccepted;
}

}  // namespace

PacketVerdict parseStatePacket(std::span<const uint8_t> bytes, const PacketContext& context,
                               ParsedPacket& out) {
  // Cleared first, so that leftovers from an earlier call never mix with this packet's elements.
  out = ParsedPacket{};
  PacketVerdict verdict = readPacket(bytes, context, out);
  // A refused packet leaves nothing behind that a caller could apply by mistake.
  if (verdict != PacketVerdict::kAccepted) out = ParsedPacket{};
  return verdict;
}

}  // namespace quarn
