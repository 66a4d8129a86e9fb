// Reading QUARN_SCRIPT files: what each line becomes, and the errors for lines that cannot be
// read.

#include "platform/automation_script.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/window_input.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

TEST(AutomationScriptParse, EachCommand) {
  const char* text =
      "# a comment\r\n"
      "\r\n"
      "0 answer 2\r\n"
      "1 down esc\r\n"
      "1 up code:57\r\n"
      "1 tap F1\n"
      "2 type Hello,  world!\n"
      "2 move 639 479\n"
      "3 press right\n"
      "3 release left\n"
      "3 wheel -2\n"
      "4 joy 2 axis RZ -32768\n"
      "4 joy 1 hat 3 up-left\n"
      "4 joy 1 button 31 down\n"
      "5 shot out dir/frame 1.png\n"
      "5 text my name\n"
      "  run  \n"
      "0 text\n"
      "2 tap \\\n"
      "3 CLOSE\n";
  AutomationScript s;
  std::string error;
  ASSERT_TRUE(parseAutomationScript(text, "s.txt", s, error)) << error;
  // Seventeen commands: the comment, the blank line and the run line make none.
  ASSERT_EQ(s.commands.size(), 17u);
  auto at = [&](size_t i) { return s.commands[i]; };
  EXPECT_EQ(at(0).verb, ScriptVerb::Answer);
  EXPECT_EQ(at(0).a, 2);
  EXPECT_EQ(at(0).pass, 0);
  EXPECT_EQ(at(0).lineNumber, 3);
  EXPECT_EQ(at(1).verb, ScriptVerb::KeyDown);
  // Key names become numbered codes: esc is 1, F1 is 59, and code:57 keeps 57 itself.
  EXPECT_EQ(at(1).a, 1);
  EXPECT_EQ(at(2).verb, ScriptVerb::KeyUp);
  EXPECT_EQ(at(2).a, 57);
  EXPECT_EQ(at(3).verb, ScriptVerb::KeyTap);
  EXPECT_EQ(at(3).a, 59);
  EXPECT_EQ(at(4).verb, ScriptVerb::Type);
  // The text after the verb is kept as written, double space included.
  EXPECT_EQ(at(4).text, "Hello,  world!");
  EXPECT_EQ(at(5).verb, ScriptVerb::Move);
  EXPECT_EQ(at(5).a, 639);
  EXPECT_EQ(at(5).b, 479);
  EXPECT_EQ(at(6).verb, ScriptVerb::Press);
  EXPECT_EQ(at(6).a, static_cast<int32_t>(kMouseRight));
  EXPECT_EQ(at(7).verb, ScriptVerb::Release);
  EXPECT_EQ(at(7).a, static_cast<int32_t>(kMouseLeft));
  EXPECT_EQ(at(8).verb, ScriptVerb::Wheel);
  EXPECT_EQ(at(8).a, -2);
  EXPECT_EQ(at(9).verb, ScriptVerb::JoyAxis);
  // Joysticks are numbered from 1 in the script and from 0 in the command, so joy 2 becomes 1, and
  // axis RZ becomes 5.
  EXPECT_EQ((std::vector<int32_t>{at(9).a, at(9).b, at(9).c}), (std::vector<int32_t>{1, 5, -32768}));
  EXPECT_EQ(at(10).verb, ScriptVerb::JoyHat);
  EXPECT_EQ((std::vector<int32_t>{at(10).a, at(10).b, at(10).c}),
            (std::vector<int32_t>{0, 3, SDL_HAT_LEFTUP}));
  EXPECT_EQ(at(11).verb, ScriptVerb::JoyButton);
  // The state down is stored as 1.
  EXPECT_EQ((std::vector<int32_t>{at(11).a, at(11).b, at(11).c}), (std::vector<int32_t>{0, 31, 1}));
  EXPECT_EQ(at(12).verb, ScriptVerb::Shot);
  EXPECT_EQ(at(12).text, "out dir/frame 1.png");
  EXPECT_EQ(at(13).verb, ScriptVerb::Text);
  EXPECT_EQ(at(13).text, "my name");
  EXPECT_EQ(at(13).block, 1);
  // After "run", lines belong to the second run, and passes start again.
  EXPECT_EQ(at(14).block, 2);
  EXPECT_EQ(at(14).verb, ScriptVerb::Text);
  // The text verb accepts an empty text, though type refuses one.
  EXPECT_EQ(at(14).text, "");
  // The backslash key maps to 43.
  EXPECT_EQ(at(15).a, 43);
  // Verbs are matched without regard to case, so CLOSE is close.
  EXPECT_EQ(at(16).verb, ScriptVerb::Close);
  // joysticks is the highest joystick number the script uses.
  EXPECT_EQ(s.joysticks, 2);
}

TEST(AutomationScriptParse, LinesThatCannotBeReadNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"1 tap A\nx tap A\n", "s.txt:2: a line starts with its pass number"},
      {"-1 tap A\n", "s.txt:1: a line starts with its pass number"},
      {"1\n", "s.txt:1: a pass number without a command"},
      {"1 jump\n", "s.txt:1: unknown command 'jump'"},
      {"\n\n1 tap ESCAPE\n", "s.txt:3: unknown key name 'ESCAPE'"},
      {"1 tap code:0\n", "s.txt:1: 'code:0' is not the scan code"},
      {"1 tap code:200\n", "s.txt:1: 'code:200' is not the scan code"},
      {"1 tap A B\n", "s.txt:1: tap needs one key"},
      {"1 type\n", "s.txt:1: type needs the text"},
      {"1 move 10\n", "s.txt:1: move needs x and y"},
      {"1 move 10 -1\n", "s.txt:1: move needs x and y"},
      {"1 press thumb\n", "s.txt:1: unknown mouse button 'thumb'"},
      {"1 wheel many\n", "s.txt:1: wheel needs a number"},
      {"1 joy 3 axis x 0\n", "s.txt:1: joy needs a joystick number"},
      {"1 joy 1 axis w 0\n", "s.txt:1: unknown joystick axis 'w'"},
      {"1 joy 1 axis x 40000\n", "s.txt:1: joystick axis value '40000'"},
      {"1 joy 1 hat 4 up\n", "s.txt:1: joy hat needs a hat number"},
      {"1 joy 1 hat 0 sideways\n", "s.txt:1: unknown hat direction 'sideways'"},
      {"1 joy 1 button 32 down\n", "s.txt:1: joy button needs a button number"},
      {"1 joy 1 button 3 pressed\n", "s.txt:1: joy button needs down or up"},
      {"1 joy 1 stick 0 0\n", "s.txt:1: unknown joystick part 'stick'"},
      {"1 shot\n", "s.txt:1: shot needs a file name"},
      {"1 answer 0\n", "s.txt:1: answer needs a button number"},
      {"1 close now\n", "s.txt:1: close takes nothing after it"},
      {"1 wait\n", "s.txt:1: wait needs the text of a log line"},
      {"5 tap A\n4 tap A\n", "s.txt:2: pass 4 comes after pass 5"},
      {"1 tap A\n2 tap A 3\n", "s.txt:2: tap needs one key"},
      {"99999999999 tap A\n", "s.txt:1: a line starts with its pass number"},
  };
  for (const Case& c : cases) {
    AutomationScript s;
    std::string error;
    EXPECT_FALSE(parseAutomationScript(c.text, "s.txt", s, error)) << c.text;
    // Each message starts with file:line:, and rfind at 0 checks only that it begins with the
    // expected words.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "for " << c.text << " got: " << error;
  }
}

TEST(AutomationScriptParse, AMissingFileIsAnError) {
  test::ScratchDir dir;
  AutomationScript s;
  std::string error;
  EXPECT_FALSE(loadAutomationScript((dir / "none.txt").string(), s, error));
  // The error names the missing file.
  EXPECT_NE(error.find("none.txt"), std::string::npos);
  test::writeFile(dir / "ok.txt", "1 tap A\n");
  EXPECT_TRUE(loadAutomationScript((dir / "ok.txt").string(), s, error));
  EXPECT_EQ(s.commands.size(), 1u);
  // With no joy lines, joysticks is 0.
  EXPECT_EQ(s.joysticks, 0);
}

}  // namespace
}  // namespace quarn
