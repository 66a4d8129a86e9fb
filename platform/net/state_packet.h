#pragma once
// The element state packet that copies of a game exchange every few steps, and its checked
// reading.
//
// Layout (little-endian 32-bit words unless stated):
//   game identifier
//   sender word: low 16 bits the player number (0..99), high 16 bits a send sequence number
//   per element record: element number, then the groups the element's net_sync word selects
//     (0x01 velocity 3 words, 0x02 position 3, 0x10 spin 3, 0x20 rotation 3,
//      0x100|0x200 one byte: the low byte of flags, 0x400 current_frame 1 word)
//   optional shared-globals section: word -1, count, count pairs (entry byte position, value)
// The receiver knows which groups follow from its own copy of the element's net_sync word.
// A packet is read completely into a ParsedPacket first and is applied only when every part
// of it is sound, so a bad packet never changes anything.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quarn {

inline constexpr int kNetElementCount = 256;
inline constexpr int kNetStateWords = 15;  // per element: the incoming-state words
inline constexpr int kNetPlayerCount = 100;
inline constexpr size_t kNetMaxPacketBytes = 23552;  // the receive buffer; larger packets are refused
inline constexpr int kNetMaxSharedPairs = 2048;
// A shared-list record is {key, value}: two words, so entry positions step by 8 bytes.
inline constexpr int32_t kSharedRecordBytes = 8;
inline constexpr int32_t kNetEmptyWord = -1;  // an incoming-state word with nothing received

// net_sync bits.
inline constexpr uint32_t kSyncVelocity = 0x01;
inline constexpr uint32_t kSyncPosition = 0x02;
inline constexpr uint32_t kSyncSpin = 0x10;
inline constexpr uint32_t kSyncRotation = 0x20;
inline constexpr uint32_t kSyncFlags = 0x100 | 0x200;
inline constexpr uint32_t kSyncFrame = 0x400;
// Bits that select smoothing on the receiving side, not anything sent.
inline constexpr uint32_t kSyncLocalBits = 0x04 | 0x08 | 0x40 | 0x80;

// Where each group lands among an element's incoming-state words.
inline constexpr int kInVelocity = 0;
inline constexpr int kInPosition = 3;
inline constexpr int kInSpin = 6;
inline constexpr int kInRotation = 9;
inline constexpr int kInFlags = 12;
inline constexpr int kInFrame = 13;
// -1 until the first update for the element arrived, 0 from then on.
inline constexpr int kInReceived = 14;

using NetStateWords = std::array<int32_t, kNetStateWords>;

// Whether an element with this net_sync word is sent at all.
inline bool netSyncSends(uint32_t netSync) { return (netSync & ~kSyncLocalBits) != 0; }

struct OutgoingElement {
  int32_t number = 0;
  uint32_t netSync = 0;
  NetStateWords words{};  // laid out as the incoming-state words (kIn*)
};

struct SharedPair {
  int32_t position = 0;  // byte position of the entry in the shared-list table
  int32_t value = 0;
};

struct PacketHeader {
  uint32_t gameId = 0;
  int32_t player = 0;
  uint16_t sequence = 0;
};

// The packet bytes; an empty vector when there is nothing to say (no element and no shared
// section), as a packet of only the two header words is never sent.
std::vector<uint8_t> buildStatePacket(const PacketHeader& header, std::span<const OutgoingElement> elements,
                                      bool withSharedSection, std::span<const SharedPair> pairs);

// What the receiver knows when it reads a packet.
struct PacketContext {
  uint32_t gameId = 0;
  int32_t highestElement = kNetElementCount - 1;
  std::span<const uint32_t> netSync;  // the receiver's net_sync word of every element
  int32_t sharedTableBytes = 0;       // size of the shared-list table; 0: no shared list
};

enum class PacketVerdict {
  kAccepted,
  kOtherGame,       // well-formed header of another game: marks the session
  kTooShort,        // not even the two header words
  kTooLong,         // above the receive buffer
  kBadPlayer,       // player number outside 0..99
  kBadElement,      // element number outside the table, repeated, or not shared on this side
  kTruncated,       // ends inside an element record or the shared section
  kTooManyPairs,    // shared-section count above the limit or negative
  kBadSharedEntry,  // entry position outside the shared-list table or not on a record
  kTrailingBytes,   // bytes after the shared section
};

const char* packetVerdictName(PacketVerdict verdict);

struct ParsedElement {
  int32_t number = 0;
  NetStateWords words{};  // groups not present stay kNetEmptyWord
};

struct ParsedPacket {
  PacketHeader header;
  std::vector<ParsedElement> elements;
  std::vector<SharedPair> pairs;
};

PacketVerdict parseStatePacket(std::span<const uint8_t> bytes, const PacketContext& context,
                               ParsedPacket& out);

}  // namespace quarn
