// Arbitrary bytes as a network state packet: refused with nothing kept, or accepted with every
// element inside the table and shared by the receiver, every pair on a record of the shared
// list; an accepted packet builds back to the same bytes.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net/state_packet.h"
#include "fuzz/fuzz_check.h"

using quarn::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  std::vector<uint8_t> bytes(data, data + size);
  // A receiver whose elements share a different mix of groups each, so that every group and
  // the elements that share nothing are reached.
  std::array<uint32_t, kNetElementCount> netSync{};
  for (int i = 0; i < kNetElementCount; ++i) netSync[i] = (static_cast<uint32_t>(i) * 0x9E3779B1u) >> 21;
  PacketContext context;
  context.gameId = 0x01020304;
  context.highestElement = 200;
  context.netSync = netSync;
  context.sharedTableBytes = 16 * kSharedRecordBytes;
  ParsedPacket packet;
  PacketVerdict verdict = parseStatePacket(bytes, context, packet);
  if (verdict != PacketVerdict::kAccepted) {
    check(packet.elements.empty() && packet.pairs.empty());
    return 0;
  }
  check(packet.header.player >= 0 && packet.header.player < kNetPlayerCount);
  std::vector<OutgoingElement> again;
  for (const ParsedElement& e : packet.elements) {
    check(e.number >= 0 && e.number <= context.highestElement && netSyncSends(netSync[e.number]));
    OutgoingElement o;
    o.number = e.number;
    o.netSync = netSync[e.number];
    o.words = e.words;
    again.push_back(o);
  }
  for (const SharedPair& p : packet.pairs)
    check(p.position >= 0 && p.position < context.sharedTableBytes && p.position % kSharedRecordBytes == 0);
  // The shared section is present exactly when the packet had its -1 marker; the packet is
  // rebuilt with it when anything followed the element records.
  bool withShared = !packet.pairs.empty() || bytes.size() > 8 + [&] {
    size_t n = 0;
    for (const OutgoingElement& o : again) n += buildStatePacket({}, std::span(&o, 1), false, {}).size() - 8;
    return n;
  }();
  std::vector<uint8_t> rebuilt = buildStatePacket(packet.header, again, withShared, packet.pairs);
  check(rebuilt == bytes || (rebuilt.empty() && bytes.size() == 8));
  return 0;
}
