/*
 * Checks the table that maps each project element kind to its tag, type number, display name and
 * substitute resource path, and the reverse map from a tag to a type. Kinds without a tag give 0,
 * and typeOfTag maps 0 to -1, as it does any tag it does not know.
 */
#include "world/element_kinds.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quarn {
namespace {

TEST(ElementKinds, TagReadsBackwardsInMemory) {
  uint32_t tag = kTagVisual;
  char bytes[4];
  std::memcpy(bytes, &tag, 4);
  // This pins the order in which kTagVisual's bytes sit in memory.
  EXPECT_EQ(std::string(bytes, 4), "d3v.");
}

TEST(ElementKinds, ProjectKindTable) {
  struct Case {
    int32_t kind;
    uint32_t tag;
    int32_t type;
    const char* name;
    const char* substitute;
  };
  // Kinds 3, 4, 14 and -1 have no tag. Kind 13 has a tag and a type but no display name. Only
  // kinds 0, 7, 8, 11 and 12 name a substitute path.
  const Case cases[] = {
      {0, kTagCamera, 0, "CAMERA-type element", "cameras/default_.03d"},
      {1, kTagShape3d, 1, "3D-SHAPE-type element", ""},
      {2, kTagFlatShape, 2, "FLAT-SHAPE-type element", ""},
      {3, 0, -1, "SHADOW-type element", ""},
      {4, 0, -1, "", ""},
      {5, kTagSprite, 3, "SPRITE-type element", ""},
      {6, kTagFrame, 4, "FRAME-type element", ""},
      {7, kTagBackground, 5, "BACKGROUND-type element", "bckgrnds/default_.pcx"},
      {8, kTagCounter, 6, "COUNTER-type element", "counters/default_.pcx"},
      {9, kTagTrack, 7, "TRACK-type element", ""},
      {10, kTagLight, 8, "LIGHT-type element", ""},
      {11, kTagVisual, 9, "VISUAL-type element", "visuals/default_.v3d"},
      {12, kTagBoundary, 10, "BOUNDARY-type element", "grndmaps/default_.m3d"},
      {13, kTagXVisual, 11, "", ""},
      {14, 0, -1, "", ""},
      {-1, 0, -1, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kindTagOf(c.kind), c.tag) << c.kind;
    EXPECT_EQ(typeOfTag(kindTagOf(c.kind)), c.type) << c.kind;
    EXPECT_EQ(displayName(c.kind), c.name) << c.kind;
    EXPECT_EQ(kindInfo(c.kind).substitute, c.substitute) << c.kind;
  }
}

TEST(ElementKinds, TypeOfUnknownTagIsMinusOne) {
  // makeKindTag('0') gives type 0, while an unlisted letter or an arbitrary value gives -1.
  EXPECT_EQ(typeOfTag(makeKindTag('z')), -1);
  EXPECT_EQ(typeOfTag(0x12345678), -1);
  EXPECT_EQ(typeOfTag(makeKindTag('0')), 0);
}

TEST(ElementKinds, SpritesAndCountersUsePlainIntegers) {
  for (int32_t k = 0; k < kProjectKindCount; ++k) EXPECT_EQ(usesPlainIntegers(k), k == 5 || k == 8) << k;
}

}  // namespace
}  // namespace quarn
