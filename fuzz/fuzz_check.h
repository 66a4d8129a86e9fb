#pragma once
// What every fuzz target asserts with: a broken property aborts, which libFuzzer reports as a
// crash with the input that caused it.

#include <cstdlib>

namespace quarn::fuzz {

inline void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace quarn::fuzz
