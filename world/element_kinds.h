#pragma once
// Element kinds: the project's kind numbers, the 4-byte kind tags that resource slots carry,
// the shorter numbering the `type` instruction reports, display names and the substitute
// aspect loaded when an element's own aspect file is missing.

#include <cstdint>
#include <string_view>

namespace quarn {

// A kind tag reads ".x3d" backwards in memory: 'd', '3', letter, '.'.
constexpr uint32_t makeKindTag(char letter) {
  return static_cast<uint32_t>('d') | static_cast<uint32_t>('3') << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(letter)) << 16 | static_cast<uint32_t>('.') << 24;
}

inline constexpr uint32_t kTagCamera = makeKindTag('0');
inline constexpr uint32_t kTagShape3d = makeKindTag('a');
inline constexpr uint32_t kTagFlatShape = makeKindTag('b');
inline constexpr uint32_t kTagSprite = makeKindTag('e');
inline constexpr uint32_t kTagFrame = makeKindTag('f');
inline constexpr uint32_t kTagBackground = makeKindTag('g');
inline constexpr uint32_t kTagCounter = makeKindTag('h');
inline constexpr uint32_t kTagTrack = makeKindTag('i');
inline constexpr uint32_t kTagLight = makeKindTag('l');
inline constexpr uint32_t kTagVisual = makeKindTag('v');
inline constexpr uint32_t kTagBoundary = makeKindTag('m');
inline constexpr uint32_t kTagXVisual = makeKindTag('x');

// Kind numbers as the project stores them (element line field 36).
enum class ProjectKind : int32_t {
  Camera = 0,
  Shape3d = 1,
  FlatShape = 2,
  Shadow = 3,
  Empty = 4,
  Sprite = 5,
  Frame = 6,
  Background = 7,
  Counter = 8,
  Track = 9,
  Light = 10,
  Visual = 11,
  Boundary = 12,
  XVisual = 13,
};
inline constexpr int32_t kProjectKindCount = 14;

// Kinds 5 (sprite) and 8 (counter) keep their numeric fields as plain integers.
constexpr bool usesPlainIntegers(int32_t projectKind) {
  return projectKind == static_cast<int32_t>(ProjectKind::Sprite) ||
         projectKind == static_cast<int32_t>(ProjectKind::Counter);
}

struct KindInfo {
  uint32_t tag;                 // 0 when the kind has none
  int32_t typeResult;           // what `type` reports; -1 when the kind has no tag
  std::string_view substitute;  // aspect loaded instead of a missing one; empty for none
};

// Kind information for a project kind; kinds outside 0..13 get {0, -1, ""}.
KindInfo kindInfo(int32_t projectKind);
uint32_t kindTagOf(int32_t projectKind);
// `type` of a kind tag: 0..11, or -1 for any other value.
int32_t typeOfTag(uint32_t tag);
// "CAMERA-type element", ...; empty for kinds 4, 13 and any unknown kind.
std::string_view displayName(int32_t projectKind);

}  // namespace quarn
