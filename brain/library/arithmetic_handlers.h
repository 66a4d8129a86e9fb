#pragma once
// Arithmetic instructions: plain functions of their parameters, no engine state.

#include "brain/library/handler_table.h"

namespace quarn::handlers {

int32_t sum(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);
int32_t subtract(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);
int32_t multiply(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);
// b = 0 gives 2147483647; -2147483648 / -1 gives 2147483647 as well, the nearest representable.
int32_t divide(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);
// (a * b) >> 9, with -1 turned into 0 so that small negative products do not stick at -1.
int32_t factor512(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);
// |a|; |-2147483648| stays -2147483648, as in 32-bit two's complement.
int32_t absoluteValue(Engine*, int32_t a, int32_t, int32_t, int32_t, int32_t);
// Nearest integer to sqrt(a) * 512; 0 for a negative a.
int32_t sqrt512(Engine*, int32_t a, int32_t, int32_t, int32_t, int32_t);
// Nearest integer to 512 * sin / cos / tan of the normalised angle a (29335 units per radian);
// tan is limited to the 32-bit range.
int32_t sin512(Engine*, int32_t a, int32_t, int32_t, int32_t, int32_t);
int32_t cos512(Engine*, int32_t a, int32_t, int32_t, int32_t, int32_t);
int32_t tan512(Engine*, int32_t a, int32_t, int32_t, int32_t, int32_t);
// Nearest integer to atan(x / 512) * 29335: an angle in 1/512 degree.
int32_t atan512(Engine*, int32_t x, int32_t, int32_t, int32_t, int32_t);
// -1 when lo <= v <= hi, else 0.
int32_t between(Engine*, int32_t v, int32_t lo, int32_t hi, int32_t, int32_t);
// lo below lo, hi at or above hi, else v.
int32_t limit(Engine*, int32_t v, int32_t lo, int32_t hi, int32_t, int32_t);
// hi when lo >= hi; otherwise v folded into [lo, hi] modulo hi - lo + 1.
int32_t wrap(Engine*, int32_t v, int32_t lo, int32_t hi, int32_t, int32_t);
// The straight line through (x0, y0) and (x1, y1) at x: y0 + (x - x0) * (y1 - y0) / (x1 - x0),
// computed in 64 bits, division toward zero; y0 when x0 = x1. Not limited to [x0, x1].
int32_t interpolate(Engine*, int32_t x, int32_t x0, int32_t x1, int32_t y0, int32_t y1);

inline constexpr HandlerBinding kArithmeticBindings[] = {
    {"sum", &sum},
    {"subtract", &subtract},
    {"multiply", &multiply},
    {"divide", &divide},
    {"factor_512", &factor512},
    {"abs", &absoluteValue},
    {"sqrt_512", &sqrt512},
    {"sin_512", &sin512},
    {"cos_512", &cos512},
    {"tan_512", &tan512},
    {"atan_512", &atan512},
    {"between", &between},
    {"limit", &limit},
    {"wrap", &wrap},
    {"interpolate", &interpolate},
};

}  // namespace quarn::handlers
