// The two ways an element's turn reaches its frame: plane rotations on the sine table for
// elements of natural scale, one quaternion for scaled visuals. Both must give the same turn.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "core/engine_log.h"
#include "core/engine_memory.h"
#include "core/lookup_tables.h"
#include "scene/scene_update.h"
#include "tests/support/test_support.h"
#include "world/table_geometry.h"

namespace quarn {
namespace {

class SceneOrientationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineLog log;
    ASSERT_EQ(loadLookupTables(memory, (test::studioDir() / "data").string() + "/", log), 4);
    sine = trigTables(memory).sine;
  }
  EngineMemory memory;
  const int32_t* sine = nullptr;
};

glm::vec3 unit(const Vec3i& v) { return glm::vec3(v.x, v.y, v.z) / 65536.0f; }

TEST_F(SceneOrientationTest, TurnsBelow64UnitsLeaveTheirPlaneAlone) {
  ElementRecord r{};
  r.rotation = {63, 63, 63};
  FixedOrientation o = fixedOrientation(sine, r);
  EXPECT_EQ(o.forward.x, 0);
  EXPECT_EQ(o.forward.y, 0);
  EXPECT_EQ(o.forward.z, 65536);
  EXPECT_EQ(o.up.y, 65536);

  // 64 units is one step of the table, 1/8 degree: the y turn sends forward towards -x.
  r.rotation = {0, 64, 0};
  o = fixedOrientation(sine, r);
  EXPECT_EQ(o.forward.x, -static_cast<int32_t>((int64_t{sine[1]} * 65536) >> 15));
  EXPECT_NEAR(o.forward.x, -143, 1);
}

TEST_F(SceneOrientationTest, TheQuaternionPathTurnsAsTheFixedPointPath) {
  struct Case {
    Vec3i rotation;
    Vec3i inner;
    bool joined;
  };
  const Case cases[] = {
      {{46080, 0, 0}, {}, false},
      {{0, 46080, 0}, {}, false},
      {{0, 0, 46080}, {}, false},
      {{10240, 15360, 5120}, {}, false},
      {{-30000, 120000, 70000}, {}, false},
      {{5120, 0, 0}, {0, 30720, 0}, true},
      {{10240, 20480, -4096}, {15360, -7680, 2560}, true},
  };
  for (const Case& c : cases) {
    ElementRecord r{};
    r.rotation = c.rotation;
    r.inner_rotation = c.inner;
    r.flags = c.joined ? kFlagJoined : 0;
    FixedOrientation fixed = fixedOrientation(sine, r);
    glm::quat q = quaternionOrientation(r);
    glm::vec3 forward = q * glm::vec3(0, 0, 1);
    glm::vec3 up = q * glm::vec3(0, 1, 0);
    // The table holds 1/8 degree steps: about 0.002 of a unit vector per turn.
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(forward[i], unit(fixed.forward)[i], 0.006)
          << c.rotation.x << " " << c.rotation.y << " " << i;
      EXPECT_NEAR(up[i], unit(fixed.up)[i], 0.006) << c.rotation.x << " " << c.rotation.y << " " << i;
    }
  }
}

}  // namespace
}  // namespace quarn
