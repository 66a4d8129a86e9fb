// One element's network sharing: what a local element publishes, and how a remote one takes
// its owner's state, is smoothed and dead-reckoned.

#include "world/network_sharing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "world/units.h"

namespace quarn {
namespace {

ElementRecord element(uint32_t netSync) {
  ElementRecord r;
  std::memset(&r, 0, sizeof r);
  r.net_sync = netSync;
  r.flags = kFlagOn | kFlagVisible;
  return r;
}

NetStateWords received() {
  NetStateWords w;
  w.fill(kNetEmptyWord);
  w[kInReceived] = 0;
  return w;
}

TEST(NetworkSharing, LocalElementPublishesItsStepAndState) {
  ElementRecord r =
      element(kSyncVelocity | kSyncPosition | kSyncSpin | kSyncRotation | kSyncFlags | kSyncFrame);
  r.position = {100, 200, 300};
  r.rotation = {kFullTurn - 10, 0, 5};
  r.first_frame = 1000;
  r.current_frame = 1000 + 3 * 64;
  SharedFields saved = saveSharedFields(r);
  r.position = {110, 180, 300};  // what the brain did this step
  r.rotation = {20, 0, 5};       // across the full turn: +30 the short way
  r.flags |= 0x1200;             // only the low byte is sent
  NetStateWords w = publishElement(r, saved);
  EXPECT_EQ(w[kInVelocity], 10);
  EXPECT_EQ(w[kInVelocity + 1], -20);
  EXPECT_EQ(w[kInPosition + 2], 300);
  EXPECT_EQ(w[kInSpin], 30);
  EXPECT_EQ(w[kInRotation], 20);
  EXPECT_EQ(w[kInFlags], static_cast<int32_t>((kFlagOn | kFlagVisible) & 0xFF));
  EXPECT_EQ(w[kInFrame], 3);
}

TEST(NetworkSharing, RemoteElementIsCorrectedSmoothlyAndDeadReckoned) {
  struct Case {
    const char* what;
    uint32_t netSync;
    bool arrived;
    Vec3i position, velocity;  // after the step
  } cases[] = {
      // Received velocity taken as it is; then position += velocity.
      {"velocity", kSyncVelocity, true, {1007, 0, 0}, {7, 0, 0}},
      // Position: velocity += (received - position) >> 1, with no smoothing bits.
      {"position", kSyncPosition, true, {1000 + 5 + 50, 0, 0}, {5 + 50, 0, 0}},
      // Smoothing 3 (bits 2-3): the correction shifted by 4.
      {"smoothed", kSyncPosition | 0x0C, true, {1000 + 5 + 6, 0, 0}, {5 + 6, 0, 0}},
      // Both: the received velocity, then the correction on top.
      {"both", kSyncVelocity | kSyncPosition, true, {1000 + 7 + 50, 0, 0}, {7 + 50, 0, 0}},
      // Nothing received yet: the saved state, dead-reckoned.
      {"silent", kSyncPosition, false, {1005, 0, 0}, {5, 0, 0}},
  };
  for (const Case& c : cases) {
    ElementRecord r = element(c.netSync);
    r.position = {1000, 0, 0};
    r.velocity = {5, 0, 0};
    SharedFields saved = saveSharedFields(r);
    r.position = {-9999, 9, 9};  // this copy's brain moved it: undone
    r.velocity = {123, 0, 0};
    NetStateWords in = c.arrived ? received() : NetStateWords{};
    if (!c.arrived) in.fill(kNetEmptyWord);
    in[kInVelocity] = 7;
    in[kInVelocity + 1] = in[kInVelocity + 2] = 0;
    in[kInPosition] = 1100;
    in[kInPosition + 1] = in[kInPosition + 2] = 0;
    applyRemoteElement(r, saved, in);
    EXPECT_EQ(r.position.x, c.position.x) << c.what;
    EXPECT_EQ(r.position.y, c.position.y) << c.what;
    EXPECT_EQ(r.velocity.x, c.velocity.x) << c.what;
  }
}

TEST(NetworkSharing, RotationTakesTheShortWayAndShownAgainSnaps) {
  ElementRecord r = element(kSyncRotation);
  r.rotation = {kFullTurn - 100, 0, 0};
  NetStateWords in = received();
  in[kInRotation] = 100;  // 200 ahead across the turn
  in[kInRotation + 1] = in[kInRotation + 2] = 0;
  applyRemoteElement(r, saveSharedFields(r), in);
  EXPECT_EQ(r.spin.x, 100);
  EXPECT_EQ(r.rotation.x, kFullTurn);

  // Off here, on at the owner: it appears at the owner's position, at rest, first frame.
  ElementRecord s = element(kSyncPosition | 0x100);
  s.flags = 0;
  s.position = {0, 0, 0};
  s.velocity = {50, 0, 0};
  s.first_frame = 64;
  s.current_frame = 640;
  NetStateWords on = received();
  on[kInPosition] = 4000;
  on[kInPosition + 1] = on[kInPosition + 2] = 0;
  on[kInFlags] = kFlagOn;
  applyRemoteElement(s, saveSharedFields(s), on);
  EXPECT_EQ(s.flags & kFlagOn, kFlagOn);
  EXPECT_EQ(s.position.x, 4000);
  EXPECT_EQ(s.velocity.x, 0);
  EXPECT_EQ(s.current_frame, 64u);

  // A frame index beyond the element's frames is ignored.
  ElementRecord f = element(kSyncFrame);
  f.first_frame = 64;
  f.current_frame = 128;
  f.frame_count = 4;
  NetStateWords frame = received();
  frame[kInFrame] = 5;
  applyRemoteElement(f, saveSharedFields(f), frame);
  EXPECT_EQ(f.current_frame, 128u);
  frame[kInFrame] = 4;
  applyRemoteElement(f, saveSharedFields(f), frame);
  EXPECT_EQ(f.current_frame, 64u + 4 * 64);
}

}  // namespace
}  // namespace quarn
