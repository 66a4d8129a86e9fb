#pragma once
// The portable brain back end: brains become a compact instruction form in the code area,
// run by one loop. It runs wherever native code cannot, and it is the reference the native
// back end is compared with.

#include <memory>

#include "brain/backends/brain_backend.h"

namespace quarn {

std::unique_ptr<BrainBackend> makeInterpBackend();

}  // namespace quarn
