// The element parameter editor driven by scripted keys and clicks: stepping over text
// parameters, editing a value, reset with its question, and applying a value to a group.

#include "editor/parameter_editor.h"

#include <gtest/gtest.h>

#include "brain/compiler/brain_header.h"
#include "brain/compiler/element_parameters.h"
#include "project/project_session.h"
#include "tests/editor/editor_fixture.h"
#include "world/element_line.h"

namespace quarn {
namespace {

// A header of three parameters: metres, a text variable, an integer.
constexpr const char* kBrain =
    "; Mover: carries an element along\r\n"
    "; at its own speed\r\n"
    ";\r\n"
    "usermet speed = 1.5\r\n"
    "; how fast it goes\r\n"
    "var counter\r\n"
    "userint count = 5\r\n"
    "; how many times\r\n";

class ParameterEditor : public test::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    test::writeFile(dir / "mover.brn", kBrain);
    project().lastElement = 2;
    for (int i = 0; i < 3; ++i) {
      assign(project().line(i), "E" + std::to_string(i) + "|a|s|" + (dir / "mover.brn").string());
      readHeaderParameters(engine->strings, project().line(i));
      set(i, line_field::kSignature, "77");
      set(i, 49, "4");  // group key
      set(i, 50, "2");  // group mode: offers "Apply Setting To Group"
    }
  }
  ProjectState& project() { return engine->session->project; }
  void set(int element, int field, const std::string& text) {
    setLineField(engine->strings, project().line(element), field, text);
  }
  std::string field(int element, int n) { return lineFieldText(engine->strings, project().line(element), n); }
  std::string value(int element, int p) {
    return parameterValue(engine->strings, project().line(element), p);
  }
};

TEST_F(ParameterEditor, PageDownStepsOverTextParametersAndTheValueIsEditedInPlace) {
  ASSERT_EQ(value(0, 0), "1.5");
  ASSERT_EQ(value(0, 2), "5");
  script("1 tap END\n1 tap BACKSPACE\n1 type 25\n1 tap PAGEDOWN\n1 tap BACKSPACE\n1 type 8\n1 tap ESC\n");
  editParameters(*engine, 0);
  EXPECT_EQ(value(0, 0), "1.25");
  EXPECT_EQ(value(0, 1), "");  // the text parameter keeps its (empty) value
  EXPECT_EQ(value(0, 2), "8");
  // The parameter last edited, and its ordinal among the editable ones less one.
  EXPECT_EQ(field(0, 45), "2");
  EXPECT_EQ(field(0, 46), "1");
  // Reopening starts there: typing lands in the second editable parameter.
  script("1 type 1\n1 tap ESC\n");
  editParameters(*engine, 0);
  EXPECT_EQ(value(0, 2), "81");
  EXPECT_EQ(value(0, 0), "1.25");
  // Page Up at the first editable parameter stays on it.
  script("1 tap PAGEUP\n1 tap PAGEUP\n1 tap PAGEUP\n1 type 0\n1 tap ESC\n");
  editParameters(*engine, 0);
  EXPECT_EQ(value(0, 0), "1.250");
  EXPECT_EQ(field(0, 45), "0");
}

TEST_F(ParameterEditor, ResetAsksAndNoChangesNothing) {
  setParameterValue(engine->strings, project().line(0), 0, "9");
  script(click(320, 150) + "1 answer 2\n1 tap ESC\n");
  editParameters(*engine, 0);
  EXPECT_EQ(value(0, 0), "9");
  script(click(320, 150) + "1 answer 1\n1 tap ESC\n");
  editParameters(*engine, 0);
  EXPECT_EQ(value(0, 0), "1.5");
  EXPECT_TRUE(shown("Are you sure you want to reset the|current element's parameters to default values?"));
}

TEST_F(ParameterEditor, ApplyToGroupNeedsTheSameGroupKeyAndHeaderSignature) {
  set(1, 49, "5");                       // another group
  set(2, line_field::kSignature, "78");  // another header
  project().lastElement = 3;
  assign(project().line(3), project().line(0).view());  // same group and header
  script("1 tap END\n1 type 0\n" + click(440, 375) + "1 tap ESC\n");
  editParameters(*engine, 0);
  EXPECT_EQ(value(0, 0), "1.50");
  EXPECT_EQ(value(3, 0), "1.50");
  EXPECT_EQ(value(1, 0), "1.5");
  EXPECT_EQ(value(2, 0), "1.5");
}

TEST_F(ParameterEditor, ABrainWithOnlyTextParametersShowsTheInfoPanel) {
  test::writeFile(dir / "plain.brn", "; Plain brain\r\nvar a\r\nvar b\r\n");
  assign(project().line(1), "Plain|a|s|" + (dir / "plain.brn").string());
  set(1, line_field::kKind, "7");
  readHeaderParameters(engine->strings, project().line(1));
  ASSERT_EQ(parameterCount(engine->strings, project().line(1)), 2);
  script("1 tap ESC\n");
  editParameters(*engine, 1);
  EXPECT_TRUE(shown("Plain (BACKGROUND-type element)")) << engine->log.shownMessages().size();
  EXPECT_EQ(field(1, 45), "");  // nothing was edited
}

TEST(BrainDescription, LeadingCommentsUpToTheFirstEmptyOne) {
  EXPECT_EQ(brainDescription(kBrain), "Mover: carries an element along at its own speed ");
  EXPECT_EQ(brainDescription("a = 1\r\n; late\r\n"), "");
  EXPECT_EQ(brainDescription("; one\n;two ; more\n"), "one two ; more ");
}

}  // namespace
}  // namespace quarn
