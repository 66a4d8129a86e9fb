/*
 * Binds the track and spline brain instructions to the world's recording, playback and spline
 * functions. Element handles become records through record; a handle that names no element makes
 * the instruction do nothing and answer 0. The three playback forms differ only in the player
 * function handed to play, whose answer becomes the instruction's answer. Spline instructions
 * convert integer times and coordinates to floats before they reach the world's spline slots.
 * curveOf picks the curve: mode 1 is straight and any other mode is smooth.
 */
#include "brain/library/track_handlers.h"

#include "world/splines.h"
#include "world/tracks.h"

namespace quarn::handlers {

namespace {

using Player = int32_t (*)(const EngineMemory&, ElementRecord&, ElementRecord&);

// The mover e and the track t must both resolve before the player runs. It gets engine memory too,
// to read the track's records.
int32_t play(Engine* engine, int32_t e, int32_t t, Player player) {
  ElementRecord* mover = record(engine, e);
  ElementRecord* track = record(engine, t);
  if (mover == nullptr || track == nullptr) return 0;
  return player(engine->memory, *mover, *track);
}

SplineCurve curveOf(int32_t mode) { return mode == 1 ? SplineCurve::Linear : SplineCurve::Smooth; }

// Brains pass keys and times as integers; the slots keep them as floats.
float asFloat(int32_t v) { return static_cast<float>(v); }

}  // namespace

int32_t trackRecord(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  // Nothing is recorded for an unknown e, and the answer is always 0.
  if (const ElementRecord* r = record(engine, e))
    recordTrackFrame(engine->memory, world(engine).trackRecording, *r);
  return 0;
}

int32_t trackRecordReset(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  resetTrackRecording(world(engine).trackRecording);
  return 0;
}

int32_t trackPlay(Engine* engine, int32_t e, int32_t t, int32_t, int32_t, int32_t) {
  return play(engine, e, t, &playTrack);
}
int32_t trackPlayLoop(Engine* engine, int32_t e, int32_t t, int32_t, int32_t, int32_t) {
  return play(engine, e, t, &playTrackLoop);
}
int32_t trackPlayBack(Engine* engine, int32_t e, int32_t t, int32_t, int32_t, int32_t) {
  return play(engine, e, t, &playTrackBack);
}

int32_t trackPlayReset(Engine* engine, int32_t t, int32_t n, int32_t, int32_t, int32_t) {
  // Only acts when t names an element; n goes to resetTrackCursor as given.
  if (ElementRecord* track = record(engine, t)) resetTrackCursor(engine->memory, *track, n);
  return 0;
}

int32_t splineKeyAdd(Engine* engine, int32_t index, int32_t e, int32_t time, int32_t, int32_t) {
  // The key takes e's position at the moment of the call, as float values; later moves of e leave
  // the key unchanged.
  if (const ElementRecord* r = record(engine, e))
    setSplineKey(world(engine).splines, index, asFloat(time), asFloat(r->position.x), asFloat(r->position.y),
                 asFloat(r->position.z));
  return 0;
}

int32_t splineKeySet(Engine* engine, int32_t index, int32_t x, int32_t y, int32_t z, int32_t time) {
  // Here time is the last argument, while splineKeyAdd takes it third.
  setSplineKey(world(engine).splines, index, asFloat(time), asFloat(x), asFloat(y), asFloat(z));
  return 0;
}

int32_t splineKeyRemove(Engine* engine, int32_t index, int32_t time, int32_t, int32_t, int32_t) {
  removeSplineKey(world(engine).splines, index, asFloat(time));
  return 0;
}

int32_t spline(Engine* engine, int32_t index, int32_t e, int32_t mode, int32_t time, int32_t) {
  // evaluateSpline gives no position for a slot it cannot evaluate; then e is left where it is. An
  // unknown e is also left alone, but the spline is still evaluated.
  std::optional<Vec3i> at = evaluateSpline(world(engine).splines, index, curveOf(mode), asFloat(time));
  ElementRecord* r = record(engine, e);
  if (at && r != nullptr) r->position = *at;
  return 0;
}

int32_t splinePosX(Engine* engine, int32_t index, int32_t mode, int32_t time, int32_t, int32_t) {
  std::optional<Vec3i> at = evaluateSpline(world(engine).splines, index, curveOf(mode), asFloat(time));
  // A missing position answers 0, the same as a real coordinate of 0.
  return at ? at->x : 0;
}
int32_t splinePosY(Engine* engine, int32_t index, int32_t mode, int32_t time, int32_t, int32_t) {
  std::optional<Vec3i> at = evaluateSpline(world(engine).splines, index, curveOf(mode), asFloat(time));
  return at ? at->y : 0;
}
int32_t splinePosZ(Engine* engine, int32_t index, int32_t mode, int32_t time, int32_t, int32_t) {
  std::optional<Vec3i> at = evaluateSpline(world(engine).splines, index, curveOf(mode), asFloat(time));
  return at ? at->z : 0;
}

}  // namespace quarn::handlers
