// The brain text editor's text: loading normalisation, editing on the 80-column grid, the
// selection, search, indent-all and the undo ring.

#include "editor/brain_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quarn {
namespace {

std::string lines(std::initializer_list<const char*> ls) {
  std::string s;
  for (const char* l : ls) s += std::string(l) + "\r";
  return s;
}

TEST(BrainTextLoading, KeepsOnlyCrAndPrintableCharactersUpToZ) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"a = 1\r\nb = 2\r\n", "a = 1\rb = 2\r"},        // CR LF keeps its breaks
      {"a = 1\nb = 2\n", "a = 1b = 2\r"},              // LF alone is dropped: the lines join
      {"\ta", "   a\r"},                               // TAB becomes three spaces
      {std::string("x\0y\x01z\x7f\xff", 8), "xyz\r"},  // NUL, control bytes and bytes above 127
      {"{a|b}~", "ab\r"},                              // characters above "z"
      {"", "\r"},                                      // the text always ends with CR
  };
  for (const Case& c : cases) EXPECT_EQ(normaliseBrainText(c.in), c.out) << c.in;
}

TEST(BrainTextLoading, LongLinesBreakAtTheLastSpaceBeforeTheEightiethCharacter) {
  std::string words = std::string(70, 'a') + " " + std::string(20, 'b');  // 91 characters
  EXPECT_EQ(breakLongLines(words + "\r"), std::string(70, 'a') + "\r" + std::string(20, 'b') + "\r");
  // 79 characters is not long.
  EXPECT_EQ(breakLongLines(std::string(79, 'c') + "\r"), std::string(79, 'c') + "\r");
  // Without a space the line is broken before its 80th character; nothing is lost.
  EXPECT_EQ(breakLongLines(std::string(200, 'x') + "\r"),
            std::string(79, 'x') + "\r" + std::string(79, 'x') + "\r" + std::string(42, 'x') + "\r");
  // Every piece of a long line is checked again.
  std::string many;
  for (int i = 0; i < 40; ++i) many += "word ";
  BrainText broken(breakLongLines(many + "\r"));
  for (int32_t l = 0; l < broken.lineCount(); ++l) EXPECT_LE(broken.lineText(l).size(), 79u);
  EXPECT_GT(broken.lineCount(), 2);
}

TEST(BrainTextSaving, EveryLineEndBecomesCrLf) {
  EXPECT_EQ(withCrLfLineEnds("a\rb\r\nc\r"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(withCrLfLineEnds("\r\r"), "\r\n\r\n");
}

TEST(BrainTextIndent, NestsIfElseEndifIgnoringCase) {
  std::string in = lines({"  a = 1", "IF a = 1", "b = 2", "if b = 2", "c = 3", "Else", "c = 4", "endif",
                          "ELSE", "d = 5", "EndIf", "", "    e = 6"});
  std::string want = lines({"a = 1", "IF a = 1", "  b = 2", "  if b = 2", "    c = 3", "  Else", "    c = 4",
                            "  endif", "ELSE", "  d = 5", "EndIf", "", "e = 6"});
  EXPECT_EQ(indentAll(in), want);
  // "if" must be followed by a space; an endif too many stays at the left edge.
  EXPECT_EQ(indentAll(lines({"iffy = 1", "x = 2", "endif", "y = 3"})),
            lines({"iffy = 1", "x = 2", "endif", "y = 3"}));
}

TEST(BrainTextEditing, TypingStopsAtColumn79) {
  BrainText t(lines({""}));
  for (int i = 0; i < 100; ++i) t.typeCharacter('a');
  EXPECT_EQ(t.lineText(0), std::string(79, 'a'));
  EXPECT_EQ(t.cursor().column, 79);
  // Typing beyond the line end pads with spaces up to the cursor.
  BrainText u(lines({"ab"}));
  u.place(0, {0, 5});
  u.typeCharacter('x');
  EXPECT_EQ(u.lineText(0), "ab   x");
}

TEST(BrainTextEditing, TabReachesTheNextEvenColumn) {
  struct Case {
    std::string line;
    int32_t column;
    std::string after;
  } cases[] = {{"abcd", 3, "abc d"},
               {"abcd", 4, "abcd  "},
               {"abcd", 0, "  abcd"},
               {std::string(77, 'x'), 77, std::string(77, 'x') + " "},  // one space reaches 78
               {std::string(78, 'x'), 78, std::string(78, 'x')}};       // from 78 on, nothing
  for (const Case& c : cases) {
    BrainText t(c.line + "\r");
    t.place(0, {0, c.column});
    t.tab();
    EXPECT_EQ(t.lineText(0), c.after) << c.column;
  }
}

TEST(BrainTextEditing, BackspaceAndDeleteAtLineEdges) {
  BrainText t(lines({"one", "two"}));
  t.place(0, {1, 0});
  t.backspace();  // joins the lines; the cursor goes to the old end of the first
  EXPECT_EQ(t.text(), lines({"onetwo"}));
  EXPECT_EQ(t.cursor(), (TextPlace{0, 3}));
  t.place(0, {0, 0});
  t.backspace();  // nothing before the first line
  EXPECT_EQ(t.text(), lines({"onetwo"}));
  t.place(0, {0, 6});
  t.deleteForward();  // the line's CR is not deleted
  EXPECT_EQ(t.text(), lines({"onetwo"}));
  t.place(0, {0, 0});
  t.deleteForward();
  EXPECT_EQ(t.text(), lines({"netwo"}));
}

TEST(BrainTextEditing, EnterSplitsAndScrollsAtTheLastRow) {
  std::string many;
  for (int i = 0; i < 60; ++i) many += "x\r";
  BrainText t(many);
  t.place(0, {39, 1});
  t.enter();
  EXPECT_EQ(t.cursor(), (TextPlace{40, 0}));
  EXPECT_EQ(t.topLine(), 1);
  EXPECT_EQ(t.cursorRow(), 39);
  EXPECT_EQ(t.lineCount(), 61);
}

TEST(BrainTextEditing, SelectionIsDeletedByTypingAndComesBackWithUndo) {
  BrainText t(lines({"alpha beta", "gamma"}));
  t.snapshot();
  t.place(0, {0, 6});
  t.down(true);  // selection end on the next line
  t.home(true);
  EXPECT_EQ(t.selectedText(), "beta\r");
  t.typeCharacter('X');
  EXPECT_EQ(t.text(), lines({"alpha Xgamma"}));
  t.undo();
  EXPECT_EQ(t.text(), lines({"alpha beta", "gamma"}));
  t.redo();
  EXPECT_EQ(t.text(), lines({"alpha Xgamma"}));
  t.redo();  // nothing newer
  EXPECT_EQ(t.text(), lines({"alpha Xgamma"}));
}

TEST(BrainTextUndo, TypingWithoutSelectionUndoesToTheLastSnapshotAndRedoes) {
  BrainText t(lines({"a"}));
  t.snapshot();
  t.place(0, {0, 1});
  t.typeCharacter('b');
  t.typeCharacter('c');
  t.undo();
  EXPECT_EQ(t.text(), lines({"a"}));
  t.redo();
  EXPECT_EQ(t.text(), lines({"abc"}));
  // Editing after an undo drops the steps that could have been redone.
  t.undo();
  t.typeCharacter('z');
  t.redo();
  EXPECT_EQ(t.lineText(0).substr(0, 1), "z");
}

TEST(BrainTextUndo, TheRingHoldsSevenStepsBack) {
  BrainText t(lines({""}));
  t.snapshot();
  for (int i = 0; i < 12; ++i) {
    t.paste(std::string(1, static_cast<char>('a' + i)));
  }
  for (int i = 0; i < 20; ++i) t.undo();
  // Twelve pastes, eight snapshots kept: the oldest reachable text has five letters.
  EXPECT_EQ(t.lineText(0), "abcde");
  for (int i = 0; i < 20; ++i) t.redo();
  EXPECT_EQ(t.lineText(0), "abcdefghijkl");
}

TEST(BrainTextEditing, DeleteLineAndPasteAndCut) {
  BrainText t(lines({"one", "two", "three"}));
  t.place(0, {1, 2});
  t.deleteLine();
  EXPECT_EQ(t.text(), lines({"one", "three"}));
  t.place(0, {0, 3});
  t.paste("A\rB");
  EXPECT_EQ(t.text(), lines({"oneA", "B", "three"}));
  EXPECT_EQ(t.cursor(), (TextPlace{1, 1}));
  t.place(0, {0, 0});
  t.right(true);
  t.right(true);
  EXPECT_EQ(t.cut(), "on");
  EXPECT_EQ(t.text(), lines({"eA", "B", "three"}));
  // Deleting the only line leaves one empty line.
  BrainText single(lines({"x"}));
  single.deleteLine();
  EXPECT_EQ(single.text(), "\r");
}

TEST(BrainTextEditing, APasteBeyondTheCapacityIsRefused) {
  BrainText t(lines({"keep"}));
  t.paste(std::string(kBrainTextCapacity, 'a'));
  EXPECT_EQ(t.text(), lines({"keep"}));
  t.paste(std::string(kBrainTextCapacity - 100, 'a'));
  EXPECT_EQ(t.text().size(), kBrainTextCapacity - 100 + 5);
}

TEST(BrainTextSearch, FindsAfterTheCursorIgnoringCaseAndShowsTheLineAtTheTop) {
  BrainText t(lines({"Goto Label", "x = 1", "label:", "GOTO label"}));
  t.place(0, {0, 5});
  t.right(true);
  t.right(true);
  t.right(true);
  t.right(true);
  t.right(true);
  t.storeSearch();
  EXPECT_EQ(t.searchText(), "Label");
  t.place(0, {0, 5});
  ASSERT_TRUE(t.findNext());
  EXPECT_EQ(t.cursor(), (TextPlace{2, 0}));
  EXPECT_EQ(t.topLine(), 2);
  ASSERT_TRUE(t.findNext());
  EXPECT_EQ(t.cursor(), (TextPlace{3, 5}));
  EXPECT_FALSE(t.findNext());
}

TEST(BrainTextMoving, PagesAndScrollStayInTheText) {
  std::string many;
  for (int i = 0; i < 100; ++i) many += std::to_string(i) + "\r";
  BrainText t(many);
  t.pageDown();
  EXPECT_EQ(t.topLine(), 39);
  EXPECT_EQ(t.cursor().line, 78);
  t.pageDown();
  t.pageDown();
  EXPECT_EQ(t.cursor().line, 99);
  t.pageUp();
  EXPECT_EQ(t.cursorRow(), 0);
  t.scroll(-1000);
  EXPECT_EQ(t.topLine(), 0);
  t.place(0, {0, 0});
  t.left(false);
  t.up(false);
  EXPECT_EQ(t.cursor(), (TextPlace{0, 0}));
  for (int i = 0; i < 100; ++i) t.right(false);
  EXPECT_EQ(t.cursor().column, 79);
}

}  // namespace
}  // namespace quarn
