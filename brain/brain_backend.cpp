/*
 * Maps back-end kinds to their setting names and builds a back end from a kind. A setting must
 * match a name exactly; a null, empty or unknown one gives the interpreter. Only the interpreter
 * is built or listed as available, and asking for x64 returns null with a problem text.
 */
#include "brain/brain_backend.h"

#include "brain/interp_backend.h"

namespace quarn {

std::string_view brainBackendName(BrainBackendKind kind) {
  switch (kind) {
    case BrainBackendKind::Interp:
      return "interp";
    case BrainBackendKind::X64:
      return "x64";
  }
  return "?";
}

// An unknown name is reported through `problem` when one is given, but the call still answers the
// default instead of failing.
BrainBackendKind chooseBrainBackend(const char* setting, std::string* problem) {
  // The native back end is not built yet, so the portable one is the default everywhere.
  constexpr BrainBackendKind kDefault = BrainBackendKind::Interp;
  if (setting == nullptr || *setting == '\0') return kDefault;
  std::string_view name(setting);
  for (BrainBackendKind k : {BrainBackendKind::Interp, BrainBackendKind::X64}) {
    if (name == brainBackendName(k)) return k;
  }
  if (problem != nullptr) {
    *problem = "Unknown brain back end '" + std::string(name) + "' (use interp or x64); using " +
               std::string(brainBackendName(kDefault));
  }
  return kDefault;
}

std::unique_ptr<BrainBackend> makeBrainBackend(BrainBackendKind kind, std::string* problem) {
  switch (kind) {
    case BrainBackendKind::Interp:
      return makeInterpBackend();
    case BrainBackendKind::X64:
      break;
  }
  if (problem != nullptr) *problem = "The x64 brain back end is not available yet";
  return nullptr;
}

std::vector<BrainBackendKind> availableBrainBackends() { return {BrainBackendKind::Interp}; }

}  // namespace quarn
