/*
 * Turns back-end kinds into names and back, picks the back end a setting asks for, builds back
 * ends and lists the kinds this build can make. chooseBrainBackend matches the setting against
 * brainBackendName for each kind, so the accepted names are the same strings the names function
 * returns. The default is native x86-64 code when x64BackendBuilt says so, else the interpreter.
 */
#include "brain/backends/brain_backend.h"

#include "brain/backends/interp_backend.h"
#include "brain/backends/x64_backend.h"

namespace quarn {

std::string_view brainBackendName(BrainBackendKind kind) {
  switch (kind) {
    case BrainBackendKind::Interp:
      return "interp";
    case BrainBackendKind::X64:
      return "x64";
  }
  // Reached only for a value outside the two enumerators.
  return "?";
}

BrainBackendKind chooseBrainBackend(const char* setting, std::string* problem) {
  // Native code where this build has it; the portable back end everywhere else.
  const BrainBackendKind kDefault = x64BackendBuilt() ? BrainBackendKind::X64 : BrainBackendKind::Interp;
  // A null or empty setting picks the default and reports nothing.
  if (setting == nullptr || *setting == '\0') return kDefault;
  std::string_view name(setting);
  for (BrainBackendKind k : {BrainBackendKind::Interp, BrainBackendKind::X64}) {
    if (name == brainBackendName(k)) return k;
  }
  if (problem != nullptr) {
    *problem = "Unknown brain back end '" + std::string(name) + "' (use interp or x64); using " +
               std::string(brainBackendName(kDefault));
  }
  // An unknown name still gives the default, whether or not `problem` was given.
  return kDefault;
}

std::unique_ptr<BrainBackend> makeBrainBackend(BrainBackendKind kind, std::string* problem) {
  switch (kind) {
    case BrainBackendKind::Interp:
      return makeInterpBackend();
    case BrainBackendKind::X64:
      return makeX64Backend(problem);
  }
  if (problem != nullptr) *problem = "Unknown brain back end";
  return nullptr;
}

std::vector<BrainBackendKind> availableBrainBackends() {
  std::vector<BrainBackendKind> kinds{BrainBackendKind::Interp};
  // X64 counts as available only if one can actually be made; the test instance is discarded.
  if (makeX64Backend() != nullptr) kinds.push_back(BrainBackendKind::X64);
  return kinds;
}

}  // namespace quarn
