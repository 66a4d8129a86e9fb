#pragma once
// Forces and speeds: instructions that change an element's velocity or spin (gravity, thrust,
// friction, drag, attraction, steering, rebounds) or read its speed. Positions change only when
// the brain calls velocity_update, rotations when it calls spin_update.

#include "brain/library/element_access.h"
#include "brain/library/handler_table.h"

namespace quarn::handlers {

int32_t gravity(Engine*, int32_t e, int32_t gx, int32_t gy, int32_t gz, int32_t);
// position -= 4 x velocity, velocity = -velocity, on one axis.
int32_t reboundX(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t reboundY(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t reboundZ(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// The same on the turn about y: rotation y -= 4 x spin y, spin y = -spin y x f / 512.
int32_t reboundYr(Engine*, int32_t e, int32_t f, int32_t, int32_t, int32_t);
// How much of the horizontal motion goes the way the element faces: 512 straight ahead, -512
// straight back, 0 sideways or standing still.
int32_t reboundYrFactor(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);

int32_t thrust(Engine*, int32_t e, int32_t s, int32_t, int32_t, int32_t);
int32_t speedSet(Engine*, int32_t e, int32_t s, int32_t, int32_t, int32_t);
int32_t thrustXz(Engine*, int32_t e, int32_t s, int32_t, int32_t, int32_t);
int32_t speedXzSet(Engine*, int32_t e, int32_t s, int32_t, int32_t, int32_t);
int32_t speedLz(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t velocity(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t velocityXz(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t speed(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t speedXz(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// Scales the horizontal velocity down to at most `max` (position units per tick).
int32_t speedXzLimit(Engine*, int32_t e, int32_t max, int32_t, int32_t, int32_t);

int32_t friction(Engine*, int32_t e, int32_t f, int32_t, int32_t, int32_t);
int32_t frictionXz(Engine*, int32_t e, int32_t f, int32_t, int32_t, int32_t);
int32_t frictionY(Engine*, int32_t e, int32_t f, int32_t, int32_t, int32_t);
int32_t frictionXr(Engine*, int32_t e, int32_t f, int32_t, int32_t, int32_t);
int32_t frictionYr(Engine*, int32_t e, int32_t f, int32_t, int32_t, int32_t);
int32_t frictionZr(Engine*, int32_t e, int32_t f, int32_t, int32_t, int32_t);
int32_t drag(Engine*, int32_t e, int32_t k, int32_t, int32_t, int32_t);
int32_t dragXz(Engine*, int32_t e, int32_t k, int32_t, int32_t, int32_t);
int32_t dragY(Engine*, int32_t e, int32_t k, int32_t, int32_t, int32_t);

int32_t attract(Engine*, int32_t e, int32_t t, int32_t k, int32_t, int32_t);
int32_t attractXz(Engine*, int32_t e, int32_t t, int32_t k, int32_t, int32_t);
int32_t attractY(Engine*, int32_t e, int32_t t, int32_t k, int32_t, int32_t);
int32_t attractPoint(Engine*, int32_t e, int32_t x, int32_t y, int32_t z, int32_t k);
int32_t attractXr(Engine*, int32_t e, int32_t a, int32_t r, int32_t, int32_t);
int32_t attractYr(Engine*, int32_t e, int32_t a, int32_t r, int32_t, int32_t);
int32_t attractZr(Engine*, int32_t e, int32_t a, int32_t r, int32_t, int32_t);

int32_t steer(Engine*, int32_t e, int32_t turn, int32_t grip, int32_t, int32_t);
// Velocity toward the point `distance` behind t (along t's heading) and `height` above it,
// (aim - position) x rate / 512: rate 512 gets there in one velocity_update.
int32_t follow(Engine*, int32_t e, int32_t t, int32_t distance, int32_t height, int32_t rate);
// velocity y += forward speed x factor / 512, the lift limited to -|max| .. |max|.
int32_t lift(Engine*, int32_t e, int32_t factor, int32_t max, int32_t, int32_t);
// Velocity y that makes the element bob `amplitude` up and down once every `period` ticks.
int32_t oscillate(Engine*, int32_t e, int32_t amplitude, int32_t period, int32_t, int32_t);

inline constexpr HandlerBinding kForceBindings[] = {
    {"gravity", &gravity},
    {"rebound_x", &reboundX},
    {"rebound_y", &reboundY},
    {"rebound_z", &reboundZ},
    {"rebound_yr", &reboundYr},
    {"rebound_yr_factor", &reboundYrFactor},
    {"thrust", &thrust},
    {"speed_set", &speedSet},
    {"thrust_xz", &thrustXz},
    {"speed_xz_set", &speedXzSet},
    {"speed_lz", &speedLz},
    {"velocity", &velocity},
    {"velocity_xz", &velocityXz},
    {"speed", &speed},
    {"speed_xz", &speedXz},
    {"speed_xz_limit", &speedXzLimit},
    {"friction", &friction},
    {"friction_xz", &frictionXz},
    {"friction_y", &frictionY},
    {"friction_xr", &frictionXr},
    {"friction_yr", &frictionYr},
    {"friction_zr", &frictionZr},
    {"drag", &drag},
    {"drag_xz", &dragXz},
    {"drag_y", &dragY},
    {"attract", &attract},
    {"attract_xz", &attractXz},
    {"attract_y", &attractY},
    {"attract_point", &attractPoint},
    {"attract_xr", &attractXr},
    {"attract_yr", &attractYr},
    {"attract_zr", &attractZr},
    {"steer", &steer},
    {"follow", &follow},
    {"lift", &lift},
    {"oscillate", &oscillate},
};

}  // namespace quarn::handlers
