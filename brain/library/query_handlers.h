#pragma once
// Element queries: the first and last element, the nearest or a random element with a given
// identity, distances, box dimensions, areas, switching on the first element of a range that is
// off, the collisions of a range, and random numbers.

#include "brain/library/element_access.h"
#include "brain/library/handler_table.h"

namespace quarn::handlers {

int32_t firstElement(Engine*, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t lastElement(Engine*, int32_t, int32_t, int32_t, int32_t, int32_t);
// The nearest element other than e that is on and whose identity shares a bit with the mask.
int32_t nearestElement(Engine*, int32_t e, int32_t mask, int32_t, int32_t, int32_t);
// One of the elements other than the running one that are on and share a bit with the mask,
// drawn at random; 0 when there is none.
int32_t randomElement(Engine*, int32_t mask, int32_t, int32_t, int32_t, int32_t);
int32_t distance(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);
int32_t distanceXz(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);
// |box word n| (1 max x .. 6 min z) in position units; 0 for any other n.
int32_t dimensionAbs(Engine*, int32_t e, int32_t n, int32_t, int32_t, int32_t);
int32_t insideAreaXz(Engine*, int32_t e, int32_t x1, int32_t x2, int32_t z1, int32_t z2);
int32_t onList(Engine*, int32_t first, int32_t count, int32_t step, int32_t, int32_t);
int32_t onRange(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);
// The collision words of e and the `count` elements after it, ORed and ANDed with the mask. The
// instruction takes three parameters, so the step between the elements is always 1.
int32_t collisionList(Engine*, int32_t e, int32_t count, int32_t mask, int32_t, int32_t);
int32_t collisionRange(Engine*, int32_t a, int32_t b, int32_t mask, int32_t, int32_t);
// A random number between a and b, both included, in either order.
int32_t random(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kQueryBindings[] = {
    {"first_element", &firstElement},
    {"last_element", &lastElement},
    {"nearest_element", &nearestElement},
    {"random_element", &randomElement},
    {"distance", &distance},
    {"distance_xz", &distanceXz},
    {"dimension_abs", &dimensionAbs},
    {"inside_area_xz", &insideAreaXz},
    {"on_list", &onList},
    {"on_range", &onRange},
    {"collision_list", &collisionList},
    {"collision_range", &collisionRange},
    {"random", &random},
};

}  // namespace quarn::handlers
