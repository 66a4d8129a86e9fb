/*
 * Holds the table of key names with their scan codes and looks a name up in it case-insensitively
 * by a linear search.
 */
#include "platform/key_names.h"

#include <array>
#include <cctype>

namespace quarn {

namespace {

// Unsorted. keyNames exposes it as it stands, and keyByName returns the code of the first entry
// whose name matches.
constexpr KeyName kNames[] = {
    {"UP", 72},     {"LEFT", 75},   {"RIGHT", 77},  {"DOWN", 80},  {"RETURN", 28},   {"CTRL", 29},
    {"ALT", 56},    {"LSHIFT", 42}, {"RSHIFT", 54}, {"SPACE", 57}, {"F1", 59},       {"F2", 60},
    {"F3", 61},     {"F4", 62},     {"F5", 63},     {"F6", 64},    {"F7", 65},       {"F8", 66},
    {"F9", 67},     {"F10", 68},    {"F11", 87},    {"F12", 88},   {"ESC", 1},       {"BACKSPACE", 14},
    {"TAB", 15},    {"HOME", 71},   {"PAGEUP", 73}, {"END", 79},   {"PAGEDOWN", 81}, {"INSERT", 82},
    {"DELETE", 83}, {"-", 12},      {"=", 13},      {"[", 26},     {"]", 27},        {";", 39},
    {"'", 40},      {"`", 41},      {"\\", 43},     {",", 51},     {".", 52},        {"/", 53},
    {"1", 2},       {"2", 3},       {"3", 4},       {"4", 5},      {"5", 6},         {"6", 7},
    {"7", 8},       {"8", 9},       {"9", 10},      {"0", 11},     {"Q", 16},        {"W", 17},
    {"E", 18},      {"R", 19},      {"T", 20},      {"Y", 21},     {"U", 22},        {"I", 23},
    {"O", 24},      {"P", 25},      {"A", 30},      {"S", 31},     {"D", 32},        {"F", 33},
    {"G", 34},      {"H", 35},      {"J", 36},      {"K", 37},     {"L", 38},        {"Z", 44},
    {"X", 45},      {"C", 46},      {"V", 47},      {"B", 48},     {"N", 49},        {"M", 50},
};

// Longer than any name, so a long argument cannot match by its first characters.
constexpr size_t kLongestName = 9;

}  // namespace

std::span<const KeyName> keyNames() { return kNames; }

uint8_t keyByName(std::string_view name) {
  // Too-long names are refused before the copy, as the buffer holds only kLongestName characters.
  if (name.size() > kLongestName) return 0;
  std::array<char, kLongestName> upper{};
  for (size_t i = 0; i < name.size(); ++i)
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  // Only the first name.size() characters are compared, so an empty name matches no entry and
  // gives 0.
  std::string_view wanted(upper.data(), name.size());
  for (const KeyName& k : kNames)
    if (k.name == wanted) return k.scanCode;
  return 0;
}

}  // namespace quarn
