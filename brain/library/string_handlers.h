#pragma once
// String instructions: texts in buffers named by handles.
//
// A string argument follows the rule of buffer_table.h: below 8192 a handle, otherwise the
// engine address of a NUL-terminated text (a string literal). An argument that names nothing
// makes the instruction do nothing and answer 0. A text written into a buffer is cut to fit
// it with its NUL, so a string never grows beyond its buffer.

#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// A buffer of n + 1 zero bytes: its handle. A negative n, a full table or too little memory
// is a run-time error (answer -1).
int32_t strCreate(Engine* engine, int32_t n, int32_t, int32_t, int32_t, int32_t);
// Frees a buffer (string or array). A handle that names nothing is ignored.
int32_t bufferKill(Engine* engine, int32_t h, int32_t, int32_t, int32_t, int32_t);
// len < 0: h becomes all of s. Otherwise at most len bytes of s from byte `start` (from 0; a
// negative start counts as 0), empty when start is at or past the end of s. h at or above
// 8192 is a run-time error.
int32_t strCopy(Engine* engine, int32_t h, int32_t s, int32_t start, int32_t len, int32_t);
// s appended to h, cut to fit h's buffer.
int32_t strAdd(Engine* engine, int32_t h, int32_t s, int32_t, int32_t, int32_t);
// mode 0: case-insensitive, the difference of the first differing lower-case bytes; any other
// mode byte by byte, -1, 0 or 1. 0 when either string is missing.
int32_t strComp(Engine* engine, int32_t a, int32_t b, int32_t mode, int32_t, int32_t);
int32_t strLen(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t);
// h becomes the one character with the low byte of code (empty for 0); answers code.
int32_t strChr(Engine* engine, int32_t h, int32_t code, int32_t, int32_t, int32_t);
// h becomes v / 10^d with d digits after the point ("-0.5" for -5, 1); d <= 0 gives v.
int32_t strNum(Engine* engine, int32_t h, int32_t v, int32_t d, int32_t, int32_t);
// The number at the start of s in the base its prefix says ("0x" hexadecimal, "0" octal,
// else decimal), after spaces and an optional sign; 0 when there is none. Limited to the
// 32-bit range.
int32_t strVal(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t);
// h becomes the text typed so far; the typed text becomes s.
int32_t strInput(Engine* engine, int32_t h, int32_t, int32_t, int32_t, int32_t);
int32_t strInputSet(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t);

// The text str_num writes (uncut).
std::string decimalText(int32_t v, int32_t d, int32_t maxLength);
// The value str_val reads.
int32_t leadingNumber(std::string_view text);

inline constexpr HandlerBinding kStringBindings[] = {
    bind<&strCreate>("str_create"),
    bind<&bufferKill>("str_kill"),
    bind<&strCopy>("str_copy"),
    bind<&strAdd>("str_add"),
    bind<&strComp>("str_comp"),
    bind<&strLen>("str_len"),
    bind<&strChr>("str_chr"),
    bind<&strNum>("str_num"),
    bind<&strVal>("str_val"),
    bind<&strInput>("str_input"),
    bind<&strInputSet>("str_input_set"),
};

}  // namespace quarn::handlers
