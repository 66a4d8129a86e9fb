#pragma once
// One element's part in a network session, per tick: the fields its net_sync word shares are
// saved before its brain runs; afterwards a local element publishes them, and a remote one
// has what its brain did to them undone, takes the latest state received from its owner
// (velocity and spin set, position and rotation corrected smoothly by the smoothing bits, the
// on and visible bits, the animation frame) and is dead-reckoned.

#include "platform/net/state_packet.h"
#include "world/element_record.h"

namespace quarn {

struct SharedFields {
  Vec3i position{}, velocity{}, rotation{}, spin{};
  uint32_t flags = 0;
  uint32_t currentFrame = 0;
};

inline bool sharesElement(const ElementRecord& r) { return netSyncSends(r.net_sync); }

SharedFields saveSharedFields(const ElementRecord& r);
// The words sent for a local element (laid out as the incoming-state words): position,
// displacement during this tick, rotation, rotation change during this tick, low flags byte,
// animation frame index.
NetStateWords publishElement(const ElementRecord& r, const SharedFields& saved);
// `incoming` is the element's incoming-state record; word kInReceived is 0 once an update
// arrived.
void applyRemoteElement(ElementRecord& r, const SharedFields& saved, const NetStateWords& incoming);

}  // namespace quarn
