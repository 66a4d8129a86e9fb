#pragma once
// The native brain back end: brains become x86-64 machine code in the code area and run as
// plain subroutines, entered through a small trampoline.
//
// Built on x86-64 only; elsewhere makeX64Backend answers nullptr with the reason.

#include <memory>
#include <string>

#include "brain/backends/brain_backend.h"

namespace quarn {

// True when this build holds the native back end.
bool x64BackendBuilt();

// A new native back end, or nullptr with the reason in `problem` (not built for this processor,
// or the system refuses executable memory).
std::unique_ptr<BrainBackend> makeX64Backend(std::string* problem = nullptr);

}  // namespace quarn
