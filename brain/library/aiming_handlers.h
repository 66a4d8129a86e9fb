#pragma once
// Headings and aiming: turning an element toward another (track and its smooth forms), the
// headings of the arctangent table (angle, direction_xz), and the questions a brain asks
// before it turns (how far to turn, can it see the target).

#include "brain/library/element_access.h"
#include "brain/library/handler_table.h"

namespace quarn::handlers {

// The heading from e to t in the x-z plane (0 when either is not an element or both are one).
int32_t directionXzOf(Engine* engine, const ElementRecord& e, const ElementRecord& t);
// The pitch from e up or down to t: negative when t is higher.
int32_t pitchOf(Engine* engine, const ElementRecord& e, const ElementRecord& t);

int32_t track(Engine*, int32_t e, int32_t t, int32_t, int32_t, int32_t);
int32_t trackYr(Engine*, int32_t e, int32_t t, int32_t, int32_t, int32_t);
int32_t trackSmooth(Engine*, int32_t e, int32_t t, int32_t s, int32_t, int32_t);
int32_t trackYrSmooth(Engine*, int32_t e, int32_t t, int32_t s, int32_t, int32_t);
int32_t angle(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);
int32_t directionXz(Engine*, int32_t e, int32_t t, int32_t, int32_t, int32_t);
// The shortest turn (-92160 .. 92160) from e's heading to the point (x, z).
int32_t steerAngleTo(Engine*, int32_t e, int32_t x, int32_t z, int32_t, int32_t);
// The shortest turn from e's heading to t.
int32_t rotationAngle(Engine*, int32_t e, int32_t t, int32_t, int32_t, int32_t);
// -1 when t is at most `range` away and at most `angle` off e's heading, else 0.
int32_t sight(Engine*, int32_t e, int32_t t, int32_t range, int32_t angle, int32_t);
// Rotation x and z turn back toward level, by the shortest difference shifted right by the rates.
int32_t orientStraight(Engine*, int32_t e, int32_t rateX, int32_t rateZ, int32_t, int32_t);
// Turns e toward its direction of travel (y to the heading, x to the pitch, z to level), each
// by the shortest difference shifted right by its rate, once its horizontal speed reaches
// minSpeed (position units per tick).
int32_t orientForward(Engine*, int32_t e, int32_t minSpeed, int32_t rateX, int32_t rateY, int32_t rateZ);
// The axis e spins about fastest: 0 x, 1 y, 2 z; -1 when it does not spin.
int32_t rotationAxis(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kAimingBindings[] = {
    {"track", &track},
    {"track_yr", &trackYr},
    {"track_smooth", &trackSmooth},
    {"track_yr_smooth", &trackYrSmooth},
    {"angle", &angle},
    {"direction_xz", &directionXz},
    {"steer_angle_to", &steerAngleTo},
    {"rotation_angle", &rotationAngle},
    {"sight", &sight},
    {"orient_straight", &orientStraight},
    {"orient_forward", &orientForward},
    {"rotation_axis", &rotationAxis},
};

}  // namespace quarn::handlers
