#pragma once
// Small questions asked of the system.

#include <cstdint>

namespace quarn {

// The memory still available to the program, in bytes, clamped to 32 bits: free RAM plus free
// swap, the nearest thing Linux has to the free page-file size.
uint32_t memoryFree();

// The terminal bell on standard error; there is no system beep a user program can rely on.
void beep();

}  // namespace quarn
