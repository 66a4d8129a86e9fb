#pragma once
// Where brain run-time errors go. The engine connects this to its "Runtime Error" box, which
// ends the run; the brain code itself carries on to its next return, so a handler that raises
// an error still returns a value.

#include <string_view>

namespace quarn {

struct RuntimeErrors {
  virtual ~RuntimeErrors() = default;
  virtual void raise(std::string_view text) = 0;
};

}  // namespace quarn
