/*
 * Keeps one element in step across a network session. publishElement packs the shared fields into
 * incoming-state words, taking the tick's displacement and rotation change against the copy
 * saveSharedFields made before the brain ran. applyRemoteElement needs that same saved copy. It
 * first puts the shared fields back to it. Then, when an update has arrived, it takes velocity and
 * spin from the update, steers them toward the received position and rotation, and copies the on
 * and visible bits and the frame. Last, it moves the element by its velocity and spin.
 */
#include "world/network_sharing.h"

#include "world/units.h"

namespace quarn {
namespace {

Vec3i wordsAt(const NetStateWords& w, int first) { return {w[first], w[first + 1], w[first + 2]}; }

void putAt(NetStateWords& w, int first, const Vec3i& v) {
  w[first] = v.x;
  w[first + 1] = v.y;
  w[first + 2] = v.z;
}

Vec3i minus(const Vec3i& a, const Vec3i& b) {
  return {wrap32(int64_t{a.x} - b.x), wrap32(int64_t{a.y} - b.y), wrap32(int64_t{a.z} - b.z)};
}

void addTo(Vec3i& a, const Vec3i& b) {
  a = {wrap32(int64_t{a.x} + b.x), wrap32(int64_t{a.y} + b.y), wrap32(int64_t{a.z} + b.z)};
}

Vec3i turn(const Vec3i& from, const Vec3i& to) {
  return {angleDifference(to.x, from.x), angleDifference(to.y, from.y), angleDifference(to.z, from.z)};
}

Vec3i shifted(const Vec3i& v, int s) { return {v.x >> s, v.y >> s, v.z >> s}; }

int32_t frameIndex(const ElementRecord& r) {
  // Frames are counted in steps of 64 from first_frame: current_frame = first_frame + 192 gives
  // index 3, the value applyRemoteElement turns back into a frame.
  return static_cast<int32_t>((r.current_frame - r.first_frame) / 64);
}

// Shown again after being off or hidden: it appears where its owner has it, not where dead
// reckoning took it.
void snap(ElementRecord& r, const NetStateWords& in) {
  if (r.net_sync & kSyncPosition) {
    r.position = wordsAt(in, kInPosition);
    // Zeroing velocity (and spin below) makes the dead reckoning at the end of applyRemoteElement
    // leave the element exactly at the received place this tick, even though a velocity was set
    // from the update just before.
    r.velocity = {0, 0, 0};
  }
  if (r.net_sync & kSyncRotation) {
    r.rotation = wordsAt(in, kInRotation);
    r.spin = {0, 0, 0};
  }
}

}  // namespace

SharedFields saveSharedFields(const ElementRecord& r) {
  return {r.position, r.velocity, r.rotation, r.spin, r.flags, r.current_frame};
}

NetStateWords publishElement(const ElementRecord& r, const SharedFields& saved) {
  NetStateWords w;
  w.fill(kNetEmptyWord);
  uint32_t sync = r.net_sync;
  // The velocity word carries this tick's displacement (position now minus the saved position),
  // not the velocity field; likewise the spin word carries the rotation change.
  if (sync & kSyncVelocity) putAt(w, kInVelocity, minus(r.position, saved.position));
  if (sync & kSyncPosition) putAt(w, kInPosition, r.position);
  if (sync & kSyncSpin) putAt(w, kInSpin, turn(saved.rotation, r.rotation));
  if (sync & kSyncRotation) putAt(w, kInRotation, r.rotation);
  if (sync & kSyncFlags) w[kInFlags] = static_cast<int32_t>(r.flags & 0xFF);
  if (sync & kSyncFrame) w[kInFrame] = frameIndex(r);
  return w;
}

void applyRemoteElement(ElementRecord& r, const SharedFields& saved, const NetStateWords& in) {
  uint32_t sync = r.net_sync;
  // What this copy's brain did to the shared fields does not count: the owner decides them.
  if (sync & (kSyncVelocity | kSyncPosition)) {
    r.position = saved.position;
    r.velocity = saved.velocity;
  }
  if (sync & (kSyncSpin | kSyncRotation)) {
    r.rotation = saved.rotation;
    r.spin = saved.spin;
  }
  // Only the on bit, and below the visible bit, is restored, so the other flag bits keep what the
  // brain set.
  if (sync & 0x100) r.flags = (r.flags & ~kFlagOn) | (saved.flags & kFlagOn);
  if (sync & 0x200) r.flags = (r.flags & ~kFlagVisible) | (saved.flags & kFlagVisible);
  if (sync & kSyncFrame) r.current_frame = saved.currentFrame;

  if (in[kInReceived] == 0) {
    if (sync & kSyncVelocity) r.velocity = wordsAt(in, kInVelocity);
    if (sync & kSyncPosition) {
      // Bits 2 and 3 of net_sync choose a shift of 1 to 4. With the value 1 the shift is 2, and a
      // gap of 800 units between received and current position adds 200 to the velocity. When
      // velocity is shared too, this is added on top of the received velocity.
      int s = static_cast<int>((sync >> 2) & 3) + 1;
      addTo(r.velocity, shifted(minus(wordsAt(in, kInPosition), r.position), s));
    }
    if (sync & kSyncSpin) r.spin = wordsAt(in, kInSpin);
    if (sync & kSyncRotation) {
      // The same scheme with bits 6 and 7, on the angle difference toward the received rotation.
      int s = static_cast<int>((sync >> 6) & 3) + 1;
      addTo(r.spin, shifted(turn(r.rotation, wordsAt(in, kInRotation)), s));
    }
    auto flagsByte = static_cast<uint32_t>(in[kInFlags]);
    if (sync & 0x100) {
      bool on = (flagsByte & kFlagOn) != 0;
      if (on && (r.flags & kFlagOn) == 0) {
        // Turning on jumps straight to the owner's place and restarts the animation at
        // first_frame.
        snap(r, in);
        r.current_frame = r.first_frame;
      }
      r.flags = (r.flags & ~kFlagOn) | (on ? kFlagOn : 0);
    }
    if (sync & 0x200) {
      bool visible = (flagsByte & kFlagVisible) != 0;
      if (visible && (r.flags & kFlagVisible) == 0) snap(r, in);
      r.flags = (r.flags & ~kFlagVisible) | (visible ? kFlagVisible : 0);
    }
    if (sync & kSyncFrame) {
      // Cast to unsigned, so a negative index fails the test; an index up to frame_count sets
      // current_frame = first_frame + 64 * f.
      auto f = static_cast<uint32_t>(in[kInFrame]);
      if (f <= static_cast<uint32_t>(r.frame_count)) r.current_frame = r.first_frame + 64 * f;
    }
  }
  // Dead reckoning: the only motion the world step gives an element by itself.
  if (sync & (kSyncVelocity | kSyncPosition)) addTo(r.position, r.velocity);
  if (sync & (kSyncSpin | kSyncRotation)) addTo(r.rotation, r.spin);
}

}  // namespace quarn
