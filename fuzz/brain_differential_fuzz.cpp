// Random valid brains, drawn from the input, compiled and run on the portable back end and on
// every back end this build has, with the pure arithmetic instructions called and computed in
// place: the records, globals, exit request, handler calls, run-time errors and run results
// must be the same. Loops in the brains are bounded by their
// counters and every run by its back-edge budget.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "tests/brain/differential_brains.h"

namespace {

using namespace quarn;

void agree(bool same, const differential::Case& k, const char* what) {
  if (same) return;
  std::fprintf(stderr, "The back ends disagree on %s for these brains:\n", what);
  for (size_t i = 0; i < k.brains.size(); ++i)
    std::fprintf(stderr, "--- element %zu\n%s", i, k.brains[i].c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  differential::Choices choices(std::span<const uint8_t>(data, size));
  const differential::Case k = differential::drawCase(choices);
  differential::World reference(BrainBackendKind::Interp);
  differential::play(reference, k);
  const int elements = static_cast<int>(k.brains.size());
  for (BrainBackendKind kind : availableBrainBackends()) {
    for (differential::Arithmetic arithmetic :
         {differential::Arithmetic::Called, differential::Arithmetic::Computed}) {
      if (kind == BrainBackendKind::Interp && arithmetic == differential::Arithmetic::Called) continue;
      differential::World other(kind, arithmetic);
      if (!other.ready()) std::abort();
      differential::play(other, k);
      agree(other.outcomes() == reference.outcomes(), k, "what compiles");
      agree(other.statuses() == reference.statuses(), k, "how the runs end");
      agree(other.errors() == reference.errors(), k, "the run-time errors");
      agree(other.calls() == reference.calls(), k, "the handler calls");
      agree(other.traces(elements) == reference.traces(elements), k, "records, globals or the exit request");
    }
  }
  return 0;
}
