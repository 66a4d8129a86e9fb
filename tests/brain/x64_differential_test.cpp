// The same random brains on every back end leave the same records, globals, exit request,
// handler calls, run-time errors and run results as the portable back end, whether the
// back ends call the pure arithmetic instructions or compute them in place.

#include <random>

#include "tests/brain/brain_harness.h"
#include "tests/brain/differential_brains.h"

namespace quarn::test {
namespace {

using differential::Arithmetic;
using differential::Case;
using differential::Choices;
using differential::World;

std::vector<uint8_t> randomBytes(uint32_t seed, size_t count) {
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(generator());
  return bytes;
}

std::string shown(const Case& k) {
  std::string s;
  for (size_t i = 0; i < k.brains.size(); ++i) s += "--- element " + std::to_string(i) + "\n" + k.brains[i];
  return s;
}

TEST(BrainDifferential, RandomBrainsAgreeOnEveryBackEnd) {
  const std::vector<BrainBackendKind> kinds = availableBrainBackends();
  if (kinds.size() < 2) GTEST_SKIP() << "this build has one back end only";
  // Every back end, with the arithmetic a back end may compute in place called and computed,
  // against the portable back end calling it.
  std::vector<std::pair<BrainBackendKind, Arithmetic>> variants;
  for (BrainBackendKind kind : kinds) {
    if (kind != BrainBackendKind::Interp) variants.emplace_back(kind, Arithmetic::Called);
    variants.emplace_back(kind, Arithmetic::Computed);
  }
  int compiled = 0;
  int brains = 0;
  for (uint32_t seed = 1; seed <= 1000; ++seed) {
    std::vector<uint8_t> bytes = randomBytes(seed, 1500);
    Choices choices(bytes);
    const Case k = differential::drawCase(choices);
    World reference(BrainBackendKind::Interp);
    differential::play(reference, k);
    for (const std::string& o : reference.outcomes()) {
      ++brains;
      compiled += o == "ok" ? 1 : 0;
    }
    for (const auto& [kind, arithmetic] : variants) {
      SCOPED_TRACE(std::string(brainBackendName(kind)) +
                   (arithmetic == Arithmetic::Computed ? " computing arithmetic" : "") + ", seed " +
                   std::to_string(seed));
      World other(kind, arithmetic);
      ASSERT_TRUE(other.ready());
      differential::play(other, k);
      ASSERT_EQ(other.outcomes(), reference.outcomes()) << shown(k);
      ASSERT_EQ(other.statuses(), reference.statuses()) << shown(k);
      ASSERT_EQ(other.errors(), reference.errors()) << shown(k);
      ASSERT_TRUE(other.calls() == reference.calls()) << shown(k);
      ASSERT_EQ(other.traces(static_cast<int>(k.brains.size())),
                reference.traces(static_cast<int>(k.brains.size())))
          << shown(k);
    }
  }
  // The generator writes brains the compiler takes, or the comparison proves little.
  EXPECT_GT(compiled, brains * 9 / 10) << compiled << " of " << brains << " brains compiled";
}

}  // namespace
}  // namespace quarn::test
