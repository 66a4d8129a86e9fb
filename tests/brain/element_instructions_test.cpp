// The motion, force, aiming, element-state and query instructions, as brains use them: each case
// sets up a small world, runs a brain of element 0 through the real compiler on every back end,
// and checks what the brain got (its first variable, r) and what it left in the records.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "brain/library/aiming_handlers.h"
#include "brain/library/element_state_handlers.h"
#include "brain/library/force_handlers.h"
#include "brain/library/motion_handlers.h"
#include "brain/library/query_handlers.h"
#include "tests/brain/world_brains.h"

namespace quarn::test {
namespace {

// One case for EveryCase. setUp runs before compiling, and null skips it. The lines follow the two
// variable declarations. r is the expected value of the first variable, where INT_MIN means it is
// not checked. check runs after the brain returns, and null skips it.
struct ElementCase {
  const char* name;
  std::function<void(WorldBrains&)> setUp;
  std::vector<std::string> lines;  // after "var r" and "var s"
  int32_t r;
  std::function<void(WorldBrains&)> check;
};

// Built once, on the first call, as a function-local static, so every back end's run walks the
// same list in the same order.
const std::vector<ElementCase>& cases() {
  static const std::vector<ElementCase> k = {
      {"rotation_y of -1 is normalised",
       [](WorldBrains& w) { w.record(0).rotation.y = -1; },
       {"r = rotation_y(element)"},
       184319,
       nullptr},
      {"rotation_y of a full turn is 0",
       [](WorldBrains& w) { w.record(0).rotation.y = 184320; },
       {"r = rotation_y(element)"},
       0,
       [](WorldBrains& w) { EXPECT_EQ(w.record(0).rotation.y, 184320); }},
      {"attract_xr toward an angle 10 ahead adds the rate",
       [](WorldBrains& w) { w.record(0).rotation.x = 100; },
       {"r = attract_xr(element, 110, 5)"},
       10,
       [](WorldBrains& w) { EXPECT_EQ(w.record(0).spin.x, 5); }},
      {"attract_xr at the angle subtracts the rate",
       [](WorldBrains& w) { w.record(0).rotation.x = 100; },
       {"r = attract_xr(element, 100, 5)"},
       0,
       [](WorldBrains& w) { EXPECT_EQ(w.record(0).spin.x, -5); }},
      {"attract_yr the short way across zero",
       [](WorldBrains& w) { w.record(0).rotation.y = 184310; },
       {"r = attract_yr(element, 10, 3)"},
       184300,
       [](WorldBrains& w) { EXPECT_EQ(w.record(0).spin.y, 3); }},
      {"drag on a velocity of 0 subtracts 10",
       nullptr,
       {"drag(element, 1000)"},
       0,
       [](WorldBrains& w) {
         // At a velocity of 0 the squared term is 0, so only the constant 10 comes off each axis
         // and each one ends at -10.
         EXPECT_EQ(w.record(0).velocity.x, -10);
         EXPECT_EQ(w.record(0).velocity.y, -10);
         EXPECT_EQ(w.record(0).velocity.z, -10);
       }},
      {"drag grows with the square of the speed",
       [](WorldBrains& w) {
         // y is set to the negative of x so that the check can show drag_xz leaves the vertical
         // axis alone while z, starting at 0, still loses the constant.
         w.record(0).velocity = {40960, -40960, 0};
       },
       {"drag_xz(element, 8192)"},
       0,
       [](WorldBrains& w) {
         // s = 10, s^2 = 100: 100 x 8192 / 8192 + 10 = 110 off x; y untouched; z (0) loses 10.
         EXPECT_EQ(w.record(0).velocity.x, 40850);
         EXPECT_EQ(w.record(0).velocity.y, -40960);
         EXPECT_EQ(w.record(0).velocity.z, -10);
       }},
      {"drag halves a speed whose square leaves 32 bits",
       [](WorldBrains& w) {
         // Every axis is halved, not only the one whose square overflows. z going from -3 to -2
         // shows the halving rounds toward minus infinity, as an arithmetic shift right by one
         // would.
         w.record(0).velocity = {1 << 28, 1000, -3};
       },
       {"drag(element, 1)"},
       0,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).velocity.x, 1 << 27);
         EXPECT_EQ(w.record(0).velocity.y, 500);
         EXPECT_EQ(w.record(0).velocity.z, -2);
       }},
      {"friction 256 halves toward zero",
       [](WorldBrains& w) {
         // The expected values fit v x 256 / 512 truncated toward zero: -3 becomes -1 and 7
         // becomes 3. This differs from drag's overflow halving, which turns -3 into -2.
         w.record(0).velocity = {-3, 7, 512};
       },
       {"friction(element, 256)"},
       0,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).velocity.x, -1);
         EXPECT_EQ(w.record(0).velocity.y, 3);
         EXPECT_EQ(w.record(0).velocity.z, 256);
       }},
      {"friction_yr acts on the spin about y only",
       [](WorldBrains& w) {
         // By the same v x rate / 512, 100 x 128 / 512 is 25. Spin x staying at 100 shows the
         // other axes are untouched.
         w.record(0).spin = {100, 100, 100};
       },
       {"friction_yr(element, 128)"},
       0,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).spin.y, 25);
         EXPECT_EQ(w.record(0).spin.x, 100);
       }},
      {"wrap 11 into 0..9", nullptr, {"r = wrap(11, 0, 9)"}, 1, nullptr},
      {"wrap -1 into 0..9", nullptr, {"r = wrap(-1, 0, 9)"}, 9, nullptr},
      {"factor_512 of -1 and 1 is 0", nullptr, {"r = factor_512(-1, 1)"}, 0, nullptr},
      {"sin_512 of 90 degrees", nullptr, {"r = sin_512(46080)"}, 512, nullptr},
      {"between is -1 inside", nullptr, {"r = between(5, 1, 10)"}, -1, nullptr},
      {"limit at the top", nullptr, {"r = limit(10, 0, 10)"}, 10, nullptr},
      {"divide by 0", nullptr, {"r = divide(7, 0)"}, INT32_MAX, nullptr},
      {"random between equal bounds", nullptr, {"r = random(5, 5)"}, 5, nullptr},
      {"random in either order",
       nullptr,
       {"r = random(10, 1)", "s = between(r, 1, 10)"},
       INT_MIN,
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), -1); }},
      {"distance of 3 m and 4 m",
       [](WorldBrains& w) {
         // A 3-4-5 triangle at 512000 per metre puts element 1 at 5 x 512000. With y at 0, the
         // full and the xz distance agree.
         w.record(1).position = {3 * 512000, 0, 4 * 512000};
       },
       {"r = distance(element, element#1)", "s = distance_xz(element, element#1)"},
       2560000,
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), 2560000); }},
      {"distance to a loose frame is 0", nullptr, {"r = distance(element, -5)"}, 0, nullptr},
      {"on_list switches on the first of 4, 6, 8 that is off",
       [](WorldBrains& w) {
         // on_list(element#4, 3, 2) visits elements 4, 6 and 8. Elements 5 and 7 are switched off
         // only to show that entries between the steps are never touched. Of the three listed, 4
         // and 6 are on, so 8 is the one switched on.
         for (int i : {5, 7, 8}) w.record(i).flags &= ~kFlagOn;
         // current_frame differs from first_frame so the check can show that switching on rewinds
         // the animation to 64.
         w.record(8).current_frame = 77;
         w.record(8).first_frame = 64;
       },
       {"r = on_list(element#4, 3, 2)", "s = on_list(element#4, 3, 2)"},
       INT_MIN,
       [](WorldBrains& w) {
         // The first call answers the handle it switched on. The second finds 4, 6 and 8 all on
         // and answers 0.
         EXPECT_EQ(w.variable(1), w.handle(8));
         EXPECT_EQ(w.variable(2), 0);
         EXPECT_TRUE(w.record(8).flags & kFlagOn);
         EXPECT_EQ(w.record(8).current_frame, 64u);
         EXPECT_FALSE(w.record(5).flags & kFlagOn);
         EXPECT_FALSE(w.record(7).flags & kFlagOn);
       }},
      {"on_list with no positive step answers its first handle",
       [](WorldBrains& w) { w.record(4).flags &= ~kFlagOn; },
       {"r = on_list(element#4, 3, 0)"},
       INT_MIN,
       [](WorldBrains& w) {
         // With a step of 0 the instruction answers element 4 without switching it on, even though
         // element 4 is off.
         EXPECT_EQ(w.variable(1), w.handle(4));
         EXPECT_FALSE(w.record(4).flags & kFlagOn);
       }},
      {"on_range stops before its end",
       [](WorldBrains& w) {
         // The range 2..5 excludes its end, so only 4 can be switched on. The second call then
         // finds nothing and answers 0, and 5 stays off.
         for (int i : {4, 5}) w.record(i).flags &= ~kFlagOn;
       },
       {"r = on_range(element#2, element#5)", "s = on_range(element#2, element#5)"},
       INT_MIN,
       [](WorldBrains& w) {
         EXPECT_EQ(w.variable(1), w.handle(4));
         EXPECT_EQ(w.variable(2), 0);
         EXPECT_FALSE(w.record(5).flags & kFlagOn);
       }},
      {"on_range backwards runs to the last element",
       [](WorldBrains& w) { w.record(9).flags &= ~kFlagOn; },
       {"r = on_range(element#5, element#1)"},
       INT_MIN,
       [](WorldBrains& w) { EXPECT_EQ(w.variable(1), w.handle(9)); }},
      {"collision_range includes both ends",
       [](WorldBrains& w) {
         // Element i carries bit i, so ORing elements 2 through 5 gives 0x3C, with both ends
         // included. collision_list with a count of 0 still reads element 3, giving 0x8.
         for (int i = 0; i < 10; ++i) w.record(i).collision = 1u << i;
       },
       {"r = collision_range(element#2, element#5, 0xffff)", "s = collision_list(element#3, 0, 0xffff)"},
       0x3C,
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), 0x8); }},
      {"collision_list stays in the table",
       [](WorldBrains& w) {
         // A count of -1 stops at the end of the table, so elements 7, 8 and 9 give 0x380. In the
         // second call the mask 0x80 leaves only element 7's bit.
         for (int i = 0; i < 10; ++i) w.record(i).collision = 1u << i;
       },
       {"r = collision_list(element#7, -1, 0xffff)", "s = collision_list(element#7, 1, 0x80)"},
       0x380,
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), 0x80); }},
      {"nearest_element: the lower number wins a tie, off elements and the asker never",
       [](WorldBrains& w) {
         // Elements 3 and 6 are both 5120 away, so the lower number, 3, must win. Element 1 is
         // nearer but off, and element 0 is the asker.
         w.record(0).element_id = 1;
         w.record(1).element_id = 1;
         w.record(1).flags &= ~kFlagOn;  // nearest, but off
         w.record(1).position = {512, 0, 0};
         w.record(3).element_id = 3;
         w.record(3).position = {0, 0, 5120};
         w.record(6).element_id = 1;
         w.record(6).position = {-5120, 0, 0};
       },
       {"r = nearest_element(element, 1)", "s = nearest_element(element, 0)"},
       INT_MIN,
       [](WorldBrains& w) {
         EXPECT_EQ(w.variable(1), w.handle(3));
         EXPECT_EQ(w.variable(2), 0);
       }},
      {"machine_element_find: the first owned element in the range, by identity, on or off",
       [](WorldBrains& w) {
         // Element 4 is owned by machine 3 but switched off, which shows on or off does not
         // matter. Element 9 is owned with no identity set.
         w.record(2).machine = 3;
         w.record(2).element_id = 1;
         w.record(4).machine = 3;
         w.record(4).element_id = 6;
         w.record(4).flags &= ~kFlagOn;
         w.record(9).machine = 3;
       },
       {"r = machine_element_find(3, element#3, element#9, 4)",
        "s = machine_element_find(3, first_element(), element#9, 0)",
        "global_set(1, machine_element_find(3, element#5, element#9, 0))",
        "global_set(2, machine_element_find(3, element#5, element#8, 0))",
        "global_set(3, machine_element_find(7, first_element(), element#9, 0))",
        "global_set(4, machine_element_find(3, element#9, element#2, 0))",
        "global_set(5, machine_element_find(3, 12345, element#9, 0))"},
       INT_MIN,
       [](WorldBrains& w) {
         // The range from element 3 yields element 4 with identity argument 4. Starting at the
         // first element with identity 0, it yields element 2, the first owned element.
         EXPECT_EQ(w.variable(1), w.handle(4));
         EXPECT_EQ(w.variable(2), w.handle(2));
         // Globals are read straight from the arena. Slot 1 shows the end of the range is
         // included, since element 9 is found. Slot 2 stops at 8, before 9. Slot 3 names machine
         // 7, which owns nothing.
         EXPECT_EQ(w.engine().memory.at<int32_t>(Arena::GlobalVariables)[1], w.handle(9));
         EXPECT_EQ(w.engine().memory.at<int32_t>(Arena::GlobalVariables)[2], 0);
         EXPECT_EQ(w.engine().memory.at<int32_t>(Arena::GlobalVariables)[3], 0);
         EXPECT_EQ(w.engine().memory.at<int32_t>(Arena::GlobalVariables)[4],
                   0);  // a range backwards finds nothing
         EXPECT_EQ(w.engine().memory.at<int32_t>(Arena::GlobalVariables)[5], 0);  // not a handle
       }},
      {"random_element finds the only candidate",
       [](WorldBrains& w) {
         // Element 0, the asker, and the switched-off element 7 share identity 4. Element 5 is
         // then the only candidate, so the random pick has one outcome. Identity 8 matches nothing
         // and gives 0.
         w.record(0).element_id = 4;
         w.record(5).element_id = 4;
         w.record(7).element_id = 4;
         w.record(7).flags &= ~kFlagOn;
       },
       {"r = random_element(4)", "s = random_element(8)"},
       INT_MIN,
       [](WorldBrains& w) {
         EXPECT_EQ(w.variable(1), w.handle(5));
         EXPECT_EQ(w.variable(2), 0);
       }},
      {"first and last element",
       nullptr,
       {"r = first_element()", "s = last_element()"},
       INT_MIN,
       [](WorldBrains& w) {
         // In this default world, first_element is element 0 and last_element is element 9.
         EXPECT_EQ(w.variable(1), w.handle(0));
         EXPECT_EQ(w.variable(2), w.handle(9));
       }},
      {"inside_area_xz with x1 above x2 is never inside",
       nullptr,
       {"r = inside_area_xz(element, 10, 5, -10, 10)", "s = inside_area_xz(element, -10, 10, 0, 0)"},
       0,
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), -1); }},
      {"dimension_abs of min x and of a seventh word",
       [](WorldBrains& w) { w.record(0).box = {100, 200, 300, -400, -500, -600}; },
       {"r = dimension_abs(element, 4)", "s = dimension_abs(element, 7)"},
       400 * 512,
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), 0); }},
      {"angle straight ahead and to the side",
       nullptr,
       {"r = angle(0, 5)", "s = angle(5, 0)"},
       0,
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), -46080); }},
      {"angle of 45 degrees behind", nullptr, {"r = angle(-7, -7)"}, 46080 + 23040, nullptr},
      {"direction_xz to an element on +x",
       [](WorldBrains& w) {
         // A target on +x is at -90 degrees, matching angle(5, 0). Asking for the direction to
         // itself answers 0.
         w.record(1).position = {512000, 0, 0};
       },
       {"r = direction_xz(element, element#1)", "s = direction_xz(element, element)"},
       -46080,
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), 0); }},
      {"track aims up at a target 45 degrees higher",
       [](WorldBrains& w) {
         // Equal y and z offsets put the target 45 degrees up. That comes out as -23040 about x,
         // so looking up is a negative pitch.
         w.record(1).position = {0, 512000, 512000};
       },
       {"track(element, element#1)"},
       0,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).rotation.x, -23040);
         EXPECT_EQ(w.record(0).rotation.y, 0);
       }},
      {"track of a loose frame aims at 0",
       [](WorldBrains& w) {
         // A loose-frame handle gives a target of 0 for pitch and yaw, and z, the roll, keeps its
         // 7.
         w.record(0).rotation = {5, 6, 7};
       },
       {"track(element, -3)"},
       0,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).rotation.x, 0);
         EXPECT_EQ(w.record(0).rotation.y, 0);
         EXPECT_EQ(w.record(0).rotation.z, 7);
       }},
      {"track_yr_smooth turns the short way by a part",
       [](WorldBrains& w) {
         // -1000 is normalised to 183320. The target ahead sits at 0, so the short way round is
         // +1000. A part of 2 moves a quarter of that, 250, which fits a shift by 2.
         w.record(0).rotation.y = -1000;
         w.record(1).position = {0, 0, 512000};
       },
       {"track_yr_smooth(element, element#1, 2)"},
       0,
       [](WorldBrains& w) { EXPECT_EQ(w.record(0).rotation.y, 184320 - 1000 + 250); }},
      {"thrust along the nose, pitched down",
       [](WorldBrains& w) { w.record(0).rotation.x = 46080; },
       {"thrust(element, 1000)"},
       0,
       [](WorldBrains& w) {
         // A pitch of +90 degrees points the nose straight down, so all of the thrust lands on -y.
         EXPECT_EQ(w.record(0).velocity.x, 0);
         EXPECT_EQ(w.record(0).velocity.y, -1000);
         EXPECT_EQ(w.record(0).velocity.z, 0);
       }},
      {"speed_set turned 90 degrees goes along -x",
       [](WorldBrains& w) { w.record(0).rotation.y = 46080; },
       {"speed_set(element, 1000)", "r = speed_lz(element)"},
       1000,
       [](WorldBrains& w) {
         // This matches the -90 degrees that direction_xz gives for +x. speed_lz then reads back
         // the forward speed of 1000 in the element's own frame.
         EXPECT_EQ(w.record(0).velocity.x, -1000);
         EXPECT_EQ(w.record(0).velocity.z, 0);
       }},
      {"thrust_xz with the byte sine table",
       [](WorldBrains& w) { w.record(0).rotation.y = 30 * 512; },
       {"thrust_xz(element, 1000)"},
       0,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).velocity.x, 500);  // 64 x 1000 >> 7
         EXPECT_EQ(w.record(0).velocity.z, 867);  // 111 x 1000 >> 7
       }},
      {"velocity and speed",
       [](WorldBrains& w) {
         // velocity and speed_xz measure the same 3-4-5 motion on different scales. velocity
         // answers 5, the length divided by 512, while speed_xz answers 2560 unscaled.
         w.record(0).velocity = {3 * 512, 0, -4 * 512};
       },
       {"r = velocity(element)", "s = speed_xz(element)"},
       5,
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), 2560); }},
      {"steer without grip drops the sideways motion",
       [](WorldBrains& w) {
         // Facing +z with all motion on x, every part of the velocity is sideways. A grip of 0
         // removes it, and the forward speed answered is 0.
         w.record(0).velocity = {5120, 0, 0};
       },
       {"r = steer(element, 0, 0)"},
       0,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).velocity.x, 0);
         EXPECT_EQ(w.record(0).velocity.z, 0);
       }},
      {"steer with full grip keeps it and answers the forward speed",
       [](WorldBrains& w) {
         // A grip of 512 keeps the sideways x. Only the forward z component, 5120, is answered.
         w.record(0).velocity = {5120, 0, 5120};
       },
       {"r = steer(element, 0, 512)"},
       5120,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).velocity.x, 5120);
         EXPECT_EQ(w.record(0).velocity.z, 5120);
       }},
      {"gravity and the updates",
       [](WorldBrains& w) {
         // gravity adds (10, -20, 30) to the velocity (1, 2, 3). velocity_update then adds the
         // result to the position, which starts at 0. spin_update adds spin z, 6, to the rotation.
         w.record(0).velocity = {1, 2, 3};
         w.record(0).spin = {4, 5, 6};
       },
       {"gravity(element, 10, -20, 30)", "velocity_update(element)", "spin_update(element)"},
       0,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).position.x, 11);
         EXPECT_EQ(w.record(0).position.y, -18);
         EXPECT_EQ(w.record(0).position.z, 33);
         EXPECT_EQ(w.record(0).rotation.z, 6);
       }},
      {"rebound_x steps back and reverses",
       [](WorldBrains& w) {
         // For this input, boing_x takes 40 off the position, from 100 to 60, and negates the
         // velocity.
         w.record(0).position.x = 100;
         w.record(0).velocity.x = 10;
       },
       {"boing_x(element)"},
       0,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).position.x, 60);
         EXPECT_EQ(w.record(0).velocity.x, -10);
       }},
      {"child_pos turns the offset with the parent",
       [](WorldBrains& w) {
         // A parent yawed 90 degrees turns a local +z offset of 512 onto world -x. That is the
         // same turn speed_set showed.
         w.record(1).rotation.y = 46080;
         w.record(1).position = {1000, 2000, 3000};
       },
       {"child_pos(element, element#1, 0, 0, 512)"},
       0,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).position.x, 1000 - 512);
         EXPECT_EQ(w.record(0).position.y, 2000);
         EXPECT_EQ(w.record(0).position.z, 3000);
       }},
      {"child_rot and rotation_copy give the absolute rotation",
       [](WorldBrains& w) {
         // Element 0's own rotation.y reads 2, the parent's. rotation_copy still hands element 2
         // the parent's rotation plus the offset: 11, 22 and 33.
         w.record(1).rotation = {1, 2, 3};
       },
       {"child_rot(element, element#1, 10, 20, 30)", "rotation_copy(element, element#2)"},
       0,
       [](WorldBrains& w) {
         EXPECT_TRUE(w.record(0).flags & kFlagJoined);
         EXPECT_EQ(w.record(0).rotation.y, 2);
         EXPECT_EQ(w.record(2).rotation.x, 11);
         EXPECT_EQ(w.record(2).rotation.y, 22);
         EXPECT_EQ(w.record(2).rotation.z, 33);
       }},
      {"the motion stack keeps 128 entries",
       [](WorldBrains& w) {
         // One push meets two pops. The first pop restores x to 1 and spin z to 0. The second
         // finds the stack empty and changes nothing, leaving the top at 0.
         w.record(0).position = {1, 2, 3};
       },
       {"push(element)", "position_x_set(element, 99)", "spin_z_set(element, 7)", "pop(element)",
        "pop(element)", "r = position_x(element)", "s = spin_z(element)"},
       1,
       [](WorldBrains& w) {
         // s is the spin z read after the pops, and 0 shows that the spin saved by push has
         // replaced the 7 set in between.
         EXPECT_EQ(w.variable(2), 0);
         EXPECT_EQ(w.world().motionStackTop, 0u);
       }},
      {"local and register check their index",
       nullptr,
       {"local_set(element, 0, 42)", "local_set(element, 128, 9)", "register_set(element, 256, 9)",
        "register_set(element, -1, 9)",
        "s = register(element, 255) + local(element, 128) + register(element, 256)"},
       42,
       [](WorldBrains& w) {
         EXPECT_EQ(w.variable(2), 42);
         EXPECT_EQ(w.record(1).current_frame, 0u);  // word 256 would have been element 1's word 0
       }},
      {"pocket bytes wrap at 8 bits and check their index",
       nullptr,
       {"pocket_set(element, 331, 255)", "pocket_add(element, 331, 2)", "pocket_set(element, 332, 9)",
        "r = pocket(element, 331)", "s = pocket(element, 332) + pocket(element, -1)"},
       1,
       [](WorldBrains& w) {
         EXPECT_EQ(w.variable(2), 0);
         EXPECT_EQ(w.record(0).local[0], 0);  // byte 332 would have been in the last local
       }},
      {"state_reset keeps the top bits the mask names",
       [](WorldBrains& w) { w.record(0).flags = 0xF00000C1; },
       {"state_reset(element, 0xf0000001)", "r = state(element, 0xffffffff)", "state_reset(element, 0x40)",
        "s = state(element, 0xffffffff)"},
       static_cast<int32_t>(0xF00000C0u),
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), 0x80); }},
      {"signals, credits, timer and identity",
       nullptr,
       {"signal_set(element#1, 6)", "signal_reset(element#1, 2)", "credits_set(element#1, 5)",
        "score_add(element#1, 3)", "timer_set(element#1, 9)", "element_id_set(element#1, 0x10)",
        "r = signal(element#1, 0xff) + credits(element#1) * 10 + timer(element#1) * 100 + "
        "element_id(element#1) * 1000"},
       4 + 80 + 900 + 16000,
       nullptr},
      {"on rewinds the animation, off clears the bit, hide and show the visible bit",
       [](WorldBrains& w) {
         // From flags of 0, on sets kFlagOn and no other bit, so hide has no visible bit to clear.
         // On also rewinds the frame from 256 to 128.
         w.record(1).flags = 0;
         w.record(1).first_frame = 128;
         w.record(1).current_frame = 256;
       },
       {"on(element#1)", "hide(element#1)", "off(element#2)", "show(element#3)"},
       0,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(1).flags, kFlagOn);
         EXPECT_EQ(w.record(1).current_frame, 128u);
         EXPECT_FALSE(w.record(2).flags & kFlagOn);
       }},
      {"disable, enable, translucent and the collision bits set and clear their own bits",
       nullptr,
       {"disable(element#1)", "disable(element#2)", "enable(element#2)", "collisions_off(element#1)",
        "box_collisions_on(element#1)", "box_collisions_on(element#2)", "box_collisions_off(element#2)",
        "collisions_on(element#3)", "translucent(element#1, 5)", "translucent(element#2, 1)",
        "translucent(element#2, 0)", "r = status(element#1)", "s = status(element#2)"},
       static_cast<int32_t>(kFlagOn | kFlagDisabled | kFlagTranslucent | kFlagVisible | kFlagBoxCollisions),
       [](WorldBrains& w) {
         EXPECT_EQ(w.variable(2), static_cast<int32_t>(kFlagOn | kFlagVisible | kFlagCollisions));
         EXPECT_EQ(w.record(3).flags, kFlagOn | kFlagVisible | kFlagCollisions);
         EXPECT_EQ(w.record(0).flags, kFlagOn | kFlagVisible | kFlagCollisions);
       }},
      {"status is the whole flags word, 0 for no element",
       [](WorldBrains& w) { w.record(1).flags = 0xF0000123u; },
       {"r = status(element#1)", "s = status(-1) + status(12345)"},
       static_cast<int32_t>(0xF0000123u),
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), 0); }},
      {"animation_frame counts slots from the first frame, last_animation_frame is frame_count",
       [](WorldBrains& w) {
         // Frames are counted from 1: slot 12, taken from a first slot of 10, is frame 3. With
         // frame_count 5 this gives 305. on rewinds element 2 to its first slot, so it reads 1,
         // and the loose frame reads 0 for both.
         w.record(1).first_frame = slotAddress(w.engine().memory, 10);
         w.record(1).current_frame = slotAddress(w.engine().memory, 12);
         w.record(1).frame_count = 5;
         w.record(2).first_frame = slotAddress(w.engine().memory, 20);
         w.record(2).current_frame = slotAddress(w.engine().memory, 23);
       },
       {"r = animation_frame(element#1) * 100 + last_animation_frame(element#1)", "on(element#2)",
        "s = animation_frame(element#2) * 100 + animation_frame(-3) * 10 + last_animation_frame(-3)"},
       305,
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), 100); }},
      {"element numbers the table from its start, not from the running element",
       nullptr,
       {"r = element(3)", "s = element(256) + element(-1) + element(0x7fffffff)",
        "position_x_set(element(255), 77)"},
       INT_MIN,
       [](WorldBrains& w) {
         // Indices outside 0..255 answer 0, and element(255) still addresses a record that can be
         // written.
         EXPECT_EQ(w.variable(1), w.handle(3));
         EXPECT_EQ(w.variable(2), 0);
         EXPECT_EQ(w.record(255).position.x, 77);
       }},
      {"execute runs another brain and comes back",
       nullptr,
       {"execute(element#1)", "r = local(element#1, 0)", "s = local(element, 1)"},
       7,
       [](WorldBrains& w) {
         // Element 1's brain runs once and leaves n at 7. That value is read back as local 0 of
         // element 1.
         EXPECT_EQ(w.variable(2), 0);
         EXPECT_EQ(w.record(1).timer, 1);
       }},
      {"radius and element_index",
       [](WorldBrains& w) { w.record(2).radius = 3; },
       {"r = radius(element_index(element, 2))", "s = element_index(-1, 2)"},
       3 * 512,
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), 0); }},
      {"hearer answers the element number",
       nullptr,
       {"r = listener(element#3)"},
       3,
       [](WorldBrains& w) { EXPECT_EQ(w.world().listener, 3); }},
      {"scale_set rescales a visual's box from the unscaled one",
       [](WorldBrains& w) {
         // The scale is per 1000, taken from the unscaled box: 2000 doubles x, and 500 halves y to
         // -500. Element 1 is not a visual, so its scale stays 0.
         w.setKind(0, kTagVisual);
         w.world().unscaledBoxes[0] = {1000, 1000, 1000, -1000, -1000, -1000};
       },
       {"scale_set(element, 2000, 500, 1000)", "scale_set(element#1, 2000, 2000, 2000)",
        "r = scale_y(element)"},
       500,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).box.max_x, 2000);
         EXPECT_EQ(w.record(0).box.min_y, -500);
         EXPECT_EQ(w.record(0).box.max_z, 1000);
         EXPECT_EQ(w.record(1).scale_x, 0);  // not a visual
       }},
      {"speed_xz_limit scales the horizontal velocity down",
       [](WorldBrains& w) {
         // The horizontal speed is 5000 (3-4-5). Scaling it to 1000 multiplies x and z by 1/5,
         // while y stays at 77.
         w.record(0).velocity = {3000, 77, 4000};
       },
       {"speed_xz_limit(element, 1000)"},
       0,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).velocity.x, 600);
         EXPECT_EQ(w.record(0).velocity.y, 77);
         EXPECT_EQ(w.record(0).velocity.z, 800);
       }},
      {"sight sees a target ahead within range, not one behind",
       [](WorldBrains& w) {
         // Both targets are 512000 away, inside the 600000 range. Only the one on +z is inside the
         // 10 degree cone ahead.
         w.record(1).position = {0, 0, 512000};
         w.record(2).position = {0, 0, -512000};
       },
       {"r = sight(element, element#1, 600000, 10dg)", "s = sight(element, element#2, 600000, 10dg)"},
       -1,
       [](WorldBrains& w) { EXPECT_EQ(w.variable(2), 0); }},
      {"attract pulls along the largest distance",
       [](WorldBrains& w) {
         // x has the largest offset and gets the full rate of 100. y gets 100 x -500 / 1000, which
         // is -50, and z, with no offset, gets 0.
         w.record(1).position = {1000, -500, 0};
       },
       {"attract(element, element#1, 100)"},
       0,
       [](WorldBrains& w) {
         EXPECT_EQ(w.record(0).velocity.x, 100);
         EXPECT_EQ(w.record(0).velocity.y, -50);
         EXPECT_EQ(w.record(0).velocity.z, 0);
       }},
  };
  return k;
}

// Parameterised by brain back end, so every case below runs once per back end that
// availableBrainBackends lists.
class ElementInstructions : public ::testing::TestWithParam<BrainBackendKind> {};

// Each case gets a fresh world, so a case's setUp and writes never reach the next case.
TEST_P(ElementInstructions, EveryCase) {
  for (const ElementCase& c : cases()) {
    SCOPED_TRACE(c.name);
    WorldBrains w(GetParam());
    if (c.setUp) c.setUp(w);
    // Element 1 has a brain of its own for execute: its first variable counts its runs.
    ASSERT_TRUE(w.compile({"var n", "n = n + 7"}, 1));
    // The string_views point into c.lines and string literals, and both outlive this loop body.
    std::vector<std::string_view> lines = {"var r", "var s"};
    for (const std::string& l : c.lines) lines.push_back(l);
    std::string source;
    for (std::string_view l : lines) source += std::string(l) + "\r\n";
    ASSERT_TRUE(w.compile(source, 0));
    EXPECT_EQ(w.run(0), BrainRunStatus::Returned);
    // INT_MIN marks cases whose result is checked by check, or that leave r unset.
    if (c.r != INT_MIN) {
      EXPECT_EQ(w.variable(1), c.r);
    }
    if (c.check) c.check(w);
    // texts[0] is read only when the list is non-empty, because gtest streams a message only when
    // the expectation fails.
    EXPECT_TRUE(w.errors().texts.empty()) << w.errors().texts[0];
  }
}

// `type` numbers the kinds by the tag of the element's current slot, and -1 stands for anything
// that is no kind, so that no stranger is taken for a camera (kind 0).
TEST_P(ElementInstructions, TypeNumbersTheKindTags) {
  // Elements 1 to 14 get the table's tags in order, ending with an unknown tag and a tag of 0,
  // both expected to be -1.
  WorldBrains w(GetParam());
  const struct {
    uint32_t tag;
    int32_t type;
  } kinds[] = {
      {kTagCamera, 0},     {kTagShape3d, 1},  {kTagFlatShape, 2},     {kTagSprite, 3}, {kTagFrame, 4},
      {kTagBackground, 5}, {kTagCounter, 6},  {kTagTrack, 7},         {kTagLight, 8},  {kTagVisual, 9},
      {kTagBoundary, 10},  {kTagXVisual, 11}, {makeKindTag('z'), -1}, {0, -1}};
  for (size_t i = 0; i < std::size(kinds); ++i) w.setKind(static_cast<int32_t>(i + 1), kinds[i].tag);
  // Element 20's current_frame of 0 leaves it with no slot to read a tag from.
  w.record(20).current_frame = 0;  // no slot at all
  // The brain of element 30 asks about elements 1..14, 20, a loose frame and a stray number.
  std::string source = "var i\r\nvar k\r\nk = element(1)\r\ntop:\r\n";
  // local index 2 + i lands in variable i + 3. The loop steps k one element at a time for 14
  // rounds, ending once i reaches 14.
  source += "local_set(element, 2 + i, type(k))\r\nk = element_index(k, 1)\r\ni = i + 1\r\n";
  source += "if i < 14\r\ngoto top\r\nendif\r\n";
  // Element 20, the loose frame and the stray number each give -1, so -100 - 10 - 1 = -111.
  source += "local_set(element, 20, type(element(20)) * 100 + type(-2) * 10 + type(12345))\r\n";
  ASSERT_TRUE(w.compile(source, 30));
  EXPECT_EQ(w.run(30), BrainRunStatus::Returned);
  for (size_t i = 0; i < std::size(kinds); ++i) {
    EXPECT_EQ(w.variable(static_cast<int>(i) + 3, 30), kinds[i].type) << "element " << i + 1;
  }
  EXPECT_EQ(w.variable(21, 30), -111);
  EXPECT_TRUE(w.errors().texts.empty());
}

// A disabled element is still on, but the step runs its brain only once it is enabled again.
TEST_P(ElementInstructions, ADisabledBrainSkipsItsTurnsUntilEnabled) {
  // Element 0's run counter drives the sequence: its first run disables element 1, and its third
  // enables it.
  WorldBrains w(GetParam(), 2);
  ASSERT_TRUE(w.compile({"var n", "n = n + 1", "if n = 1", "disable(element#1)", "endif", "if n = 3",
                         "enable(element#1)", "endif"},
                        0));
  for (int step = 0; step < 3; ++step) w.tick();
  // Step 1 runs 0 and then 2, because element 0 disabled element 1 before its turn. Step 2 skips 1
  // again. In step 3, element 0 enables 1 early enough in the same step for it to run before 2.
  EXPECT_EQ(w.ran, (std::vector<int32_t>{0, 2, 0, 2, 0, 1, 2}));
  EXPECT_TRUE(w.record(1).flags & kFlagOn);
  EXPECT_FALSE(w.record(1).flags & kFlagDisabled);
  EXPECT_TRUE(w.errors().texts.empty());
}

// backendTestName names each instantiation after its back end.
INSTANTIATE_TEST_SUITE_P(AllBackEnds, ElementInstructions, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test

namespace quarn::test {
namespace {

// Every handler of these modules with arguments no brain should pass: loose-frame handles,
// numbers that are no element address, indices and shifts far out of range.
class HostileArguments : public ::testing::Test {
 protected:
  // Each record gets position, velocity and identity values that depend on its index, so any write
  // a handler makes changes bytes the table comparisons can see.
  HostileArguments() : w(BrainBackendKind::Interp) {
    for (int32_t i = 0; i < kElementCount; ++i) {
      w.record(i).position = {i * 1000, -i, i};
      w.record(i).velocity = {i, 2 * i, 3 * i};
      w.record(i).element_id = 0xFFFFFFFF;
    }
  }
  // The values include a misaligned address inside element 0, an address before the table, and the
  // address one record past its end.
  std::vector<int32_t> hostile() {
    const int32_t base = w.handle(0);
    return {
        -1, INT_MIN, 0, 1, 12345, INT_MAX, base + 3, base - 1024, w.handle(0) + kElementCount * kRecordBytes};
  }
  // The five module tables are joined into one list so every handler is tried in both tests below.
  static std::vector<HandlerBinding> allBindings() {
    std::vector<HandlerBinding> all;
    for (std::span<const HandlerBinding> m :
         {std::span<const HandlerBinding>(handlers::kMotionBindings),
          std::span<const HandlerBinding>(handlers::kForceBindings),
          std::span<const HandlerBinding>(handlers::kAimingBindings),
          std::span<const HandlerBinding>(handlers::kElementStateBindings),
          std::span<const HandlerBinding>(handlers::kQueryBindings)})
      all.insert(all.end(), m.begin(), m.end());
    return all;
  }
  // A raw byte copy of the whole element table, compared byte for byte against earlier snapshots.
  std::vector<uint8_t> table() {
    const uint8_t* t = reinterpret_cast<const uint8_t*>(elementTable(w.engine().memory));
    return {t, t + kElementCount * kRecordBytes};
  }

  WorldBrains w;
};

// Every argument of every handler gets the same hostile value. The one world carries over from
// call to call, so each handler also sees whatever state earlier calls left.
TEST_F(HostileArguments, NoElementChangesWhenNoArgumentNamesOne) {
  std::vector<uint8_t> before = table();
  for (const HandlerBinding& b : allBindings()) {
    for (int32_t v : hostile()) {
      SCOPED_TRACE(std::string(b.name) + " " + std::to_string(v));
      b.handler(&w.engine(), v, v, v, v, v);
      ASSERT_EQ(table(), before);
    }
  }
  // Pushes given no element must not count against the motion stack.
  EXPECT_EQ(w.world().motionStackTop, 0u);
}

TEST_F(HostileArguments, AHandlerGivenAnElementChangesOnlyThatElement) {
  std::vector<uint8_t> before = table();
  for (const HandlerBinding& b : allBindings()) {
    for (int32_t v : hostile()) {
      SCOPED_TRACE(std::string(b.name) + " " + std::to_string(v));
      // Changes to element 0 pile up across calls. Only the bytes after its record are held to the
      // first snapshot.
      b.handler(&w.engine(), w.handle(0), v, v, v, v);
      std::vector<uint8_t> after = table();
      ASSERT_TRUE(std::equal(after.begin() + kRecordBytes, after.end(), before.begin() + kRecordBytes));
    }
  }
  EXPECT_LE(w.world().motionStackTop, kMotionStackEntries);
}

TEST_F(HostileArguments, TheMotionStackNeitherOverflowsNorUnderflows) {
  // 200 pushes must stop at kMotionStackEntries, which the case list shows as 128.
  for (int i = 0; i < 200; ++i) handlers::push(&w.engine(), w.handle(1), 0, 0, 0, 0);
  EXPECT_EQ(w.world().motionStackTop, kMotionStackEntries);
  w.record(2).position = {7, 7, 7};
  // The pops write the motion saved from element 1 into element 2, so element 2's 7 is replaced by
  // element 1's x of 1000.
  for (int i = 0; i < 200; ++i) handlers::pop(&w.engine(), w.handle(2), 0, 0, 0, 0);
  EXPECT_EQ(w.world().motionStackTop, 0u);
  EXPECT_EQ(w.record(2).position.x, w.record(1).position.x);
}

}  // namespace
}  // namespace quarn::test
