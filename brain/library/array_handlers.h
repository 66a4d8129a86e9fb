#pragma once
// Array instructions: buffers of 32-bit elements (by index) or bytes (by byte offset).
//
// A handle that names no buffer makes an instruction do nothing and answer 0. An index or
// offset that reaches outside the buffer is a run-time error that names the instruction and
// the bytes it tried to reach: a brain that runs past the end of its array has a fault worth
// knowing about, and nothing outside the buffer is ever read or written.
//
// Multi-byte values are little-endian at any byte offset. a_word reads 0..65535.

#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// n 32-bit elements, all 0: the handle. A negative n, a full table or too little memory is a
// run-time error (answer -1).
int32_t aCreate(Engine* engine, int32_t n, int32_t, int32_t, int32_t, int32_t);
// The buffer's size in bytes; 0 for a handle that names nothing.
int32_t aSize(Engine* engine, int32_t h, int32_t, int32_t, int32_t, int32_t);

int32_t aGet(Engine* engine, int32_t h, int32_t i, int32_t, int32_t, int32_t);
int32_t aSet(Engine* engine, int32_t h, int32_t i, int32_t v, int32_t, int32_t);  // answers v
// Element y * w + x (computed without overflow).
int32_t a2Get(Engine* engine, int32_t h, int32_t x, int32_t y, int32_t w, int32_t);
int32_t a2Set(Engine* engine, int32_t h, int32_t x, int32_t y, int32_t w, int32_t v);
int32_t aByte(Engine* engine, int32_t h, int32_t o, int32_t, int32_t, int32_t);
int32_t aByteSet(Engine* engine, int32_t h, int32_t o, int32_t v, int32_t, int32_t);
int32_t aWord(Engine* engine, int32_t h, int32_t o, int32_t, int32_t, int32_t);
int32_t aWordSet(Engine* engine, int32_t h, int32_t o, int32_t v, int32_t, int32_t);
int32_t aDword(Engine* engine, int32_t h, int32_t o, int32_t, int32_t, int32_t);
int32_t aDwordSet(Engine* engine, int32_t h, int32_t o, int32_t v, int32_t, int32_t);

// A new buffer holding the whole file named by s: its handle, or -1 when the file cannot be
// read. A full table or a file too large for the buffer memory is a run-time error.
int32_t aLoad(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t);
// Writes every byte of buffer h to the file named by s (replacing it whole, never leaving it
// half-written): -1 when written, 0 when not.
int32_t aSave(Engine* engine, int32_t h, int32_t s, int32_t, int32_t, int32_t);
// d[i] = a[i] + (b[i] - a[i]) * t / 512 for the n elements from index 0 (t = 0 gives a, 512
// gives b; the product in 64 bits, the quotient truncated toward zero). d may be a or b.
int32_t aInterpolate(Engine* engine, int32_t d, int32_t a, int32_t b, int32_t t, int32_t n);
// n bytes from buffer s at byte offset so to buffer d at byte offset do; the two may be the
// same buffer and overlap. n <= 0 copies nothing.
int32_t aCopy(Engine* engine, int32_t d, int32_t dOffset, int32_t s, int32_t sOffset, int32_t n);

inline constexpr HandlerBinding kArrayBindings[] = {
    bind<&aCreate>("a_create"),
    bind<&aSize>("a_size"),
    bind<&aGet>("a"),
    bind<&aSet>("a_set"),
    bind<&a2Get>("a2"),
    bind<&a2Set>("a2_set"),
    bind<&aByte>("a_byte"),
    bind<&aByteSet>("a_byte_set"),
    bind<&aWord>("a_word"),
    bind<&aWordSet>("a_word_set"),
    bind<&aDword>("a_dword"),
    bind<&aDwordSet>("a_dword_set"),
    bind<&aLoad>("a_load"),
    bind<&aSave>("a_save"),
    bind<&aInterpolate>("a_interpolate"),
    bind<&aCopy>("a_copy"),
};

}  // namespace quarn::handlers
