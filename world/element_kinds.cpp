#include "world/element_kinds.h"

#include <array>

namespace quarn {

namespace {

// Display names are fields of this one text: field kind + 1, separated by "|".
constexpr std::string_view kDisplayNames =
    "CAMERA-type element|3D-SHAPE-type element|FLAT-SHAPE-type element|SHADOW-type element||SPRITE-type "
    "element|FRAME-type element|BACKGROUND-type element|COUNTER-type element|TRACK-type element|LIGHT-type "
    "element|VISUAL-type element|BOUNDARY-type element";

// A track without a file gets an empty track instead of a substitute file; the track loader
// handles that, so its entry here stays empty.
constexpr std::array<KindInfo, kProjectKindCount> kKinds{{
    {kTagCamera, 0, "cameras/default_.03d"},
    {kTagShape3d, 1, ""},
    {kTagFlatShape, 2, ""},
    {0, -1, ""},
    {0, -1, ""},
    {kTagSprite, 3, ""},
    {kTagFrame, 4, ""},
    {kTagBackground, 5, "bckgrnds/default_.pcx"},
    {kTagCounter, 6, "counters/default_.pcx"},
    {kTagTrack, 7, ""},
    {kTagLight, 8, ""},
    {kTagVisual, 9, "visuals/default_.v3d"},
    {kTagBoundary, 10, "grndmaps/default_.m3d"},
    {kTagXVisual, 11, ""},
}};

}  // namespace

KindInfo kindInfo(int32_t projectKind) {
  if (projectKind < 0 || projectKind >= kProjectKindCount) return {0, -1, ""};
  return kKinds[static_cast<size_t>(projectKind)];
}

uint32_t kindTagOf(int32_t projectKind) { return kindInfo(projectKind).tag; }

int32_t typeOfTag(uint32_t tag) {
  if (tag == 0) return -1;
  for (const KindInfo& k : kKinds) {
    if (k.tag == tag) return k.typeResult;
  }
  return -1;
}

std::string_view displayName(int32_t projectKind) {
  if (projectKind < 0) return {};
  std::string_view rest = kDisplayNames;
  for (int32_t field = 0; field < projectKind; ++field) {
    size_t bar = rest.find('|');
    if (bar == std::string_view::npos) return {};
    rest.remove_prefix(bar + 1);
  }
  return rest.substr(0, rest.find('|'));
}

}  // namespace quarn
