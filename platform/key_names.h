#pragma once
// The key names brains use (`keyboard "LEFT"`), each standing for the set-1 scan code of the
// key at that place on a US keyboard.

#include <cstdint>
#include <span>
#include <string_view>

namespace quarn {

struct KeyName {
  std::string_view name;  // upper case
  uint8_t scanCode;
};

// Every name the engine knows, in no particular order.
std::span<const KeyName> keyNames();

// The scan code of a key name, compared after conversion to upper case; 0 for an unknown name.
uint8_t keyByName(std::string_view name);

}  // namespace quarn
