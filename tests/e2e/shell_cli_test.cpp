// The editor shell's command-line form on a scratch copy of the studio: building a project
// element by element, checking its brains, test-running it headless, reordering and removing
// elements with what numbers them, refusing broken projects and bad edits without touching
// the file, and compiling a game folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

struct ShellResult {
  int status = -1;
  std::string out;  // standard output and standard error together
};

std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct ShellCli : ::testing::Test {
  test::ScratchDir dir;
  fs::path studio = dir / "studio";
  std::string project = "projects/mine/level.prj";

  ShellCli() {
    test::copyStudio(studio);
    fs::create_directories(studio / "projects/mine");
  }

  // quarn-shell run in the studio folder, headless.
  ShellResult shell(const std::vector<std::string>& args) {
    std::string command =
        "cd " + shellQuoted(studio.string()) +
        " && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null QUARN_FAST=1 QUARN_LOG=quarn.log "
        "timeout 120 ./quarn-shell";
    for (const std::string& a : args) command += " " + shellQuoted(a);
    command += " 2>&1";
    ShellResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
    int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  ShellResult ok(const std::vector<std::string>& args) {
    ShellResult r = shell(args);
    EXPECT_EQ(r.status, 0) << r.out;
    return r;
  }
  std::string prj() const { return test::readFile(studio / project); }
  std::string col() const { return test::readFile(studio / "projects/mine/level.col"); }
  // The names of the elements as `list` prints them, in order.
  std::vector<std::string> names() {
    std::vector<std::string> all;
    std::string out = ok({"list", project}).out;
    for (size_t at = 0; at < out.size();) {
      size_t end = out.find('\n', at);
      std::string line = out.substr(at, end - at);
      size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
      if (c != std::string::npos) all.push_back(line.substr(b + 1, c - b - 1));
      at = end == std::string::npos ? out.size() : end + 1;
    }
    return all;
  }
  // The 1-based line of the project file that holds `text`.
  int lineOf(const std::string& text) {
    std::string data = prj();
    size_t at = data.find(text);
    if (at == std::string::npos) return -1;
    int line = 1;
    for (size_t i = 0; i < at; ++i) line += data[i] == '\n';
    return line;
  }
  uint8_t channel(int i, int j) { return static_cast<uint8_t>(col().at(static_cast<size_t>(i * 256 + j))); }
};

TEST_F(ShellCli, ANewProjectGetsAVisualAndBrainsThatAreCheckedAndTestRun) {
  ShellResult created = ok({"new", project, "--header", "My level"});
  EXPECT_NE(created.out.find("created"), std::string::npos);
  EXPECT_TRUE(prj().starts_with(";My level\r\n1\r\nCamera|./cameras/default_.03d|")) << prj();
  EXPECT_EQ(col().size(), 65536u);

  test::writeFile(studio / "brains/ball.brn",
                  "var x\r\nx = 1\r\nif x = 1\r\nnot_an_instruction(x)\r\nendif\r\n");
  test::writeFile(studio / "brains/open.brn", "var y\r\nif y = 0\r\ny = 2\r\n");
  test::writeFile(studio / "brains/jump.brn", "var z\r\nz = 1\r\ngoto nowhere\r\n");
  EXPECT_EQ(
      ok({"add", project, "visual", "Ball", "--aspect", "visuals/default_.v3d", "--brain", "brains/ball.brn"})
          .out,
      "1\n");
  EXPECT_EQ(ok({"add", project, "visual", "Open", "--brain", "brains/open.brn"}).out, "2\n");
  EXPECT_EQ(ok({"add", project, "light", "Jump", "--brain", "brains/jump.brn"}).out, "3\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"Camera", "Ball", "Open", "Jump"}));

  // Each error points at the project file's line, where the brain is kept now.
  ShellResult check = shell({"check", project});
  EXPECT_EQ(check.status, 1) << check.out;
  std::string file = (studio / project).string();
  const struct {
    std::string text;  // the line the error belongs to
    int after;         // lines after it
    std::string message;
  } cases[] = {
      {"not_an_instruction(x)", 0,
       "'Ball' brain (element 1): Unknown function/instruction 'not_an_instruction'!"},
      // An if left open is reported at the brain's last line of text.
      {"y = 2", 0, "'Open' brain (element 2): If...endif nesting error!"},
      {"goto nowhere", 0, "'Jump' brain (element 3): Label 'nowhere' is not defined!"},
  };
  for (const auto& c : cases) {
    int line = lineOf(c.text) + c.after;
    std::string expected = file + ":" + std::to_string(line) + ": " + c.message;
    EXPECT_NE(check.out.find(expected + "\n"), std::string::npos) << expected << "\n" << check.out;
  }
  EXPECT_NE(check.out.find("4 brains checked, 3 with errors"), std::string::npos) << check.out;

  // Fixed, the brains check clean and the project runs to its normal end.
  test::writeFile(studio / "brains/fixed.brn", "var x\r\nx = 1\r\nposition_x_set(element, x)\r\n");
  for (const char* element : {"Ball", "Open", "Jump"})
    ok({"set", project, element, "brain", "brains/fixed.brn"});
  ShellResult clean = ok({"check", project});
  EXPECT_NE(clean.out.find("4 brains checked, 0 with errors"), std::string::npos) << clean.out;
  EXPECT_EQ(ok({"get", project, "Ball", "brain"}).out, "var x\r\nx = 1\r\nposition_x_set(element, x)\r\n");

  ShellResult run = ok({"run", project, "--steps", "5"});
  EXPECT_NE(run.out.find("test run ended normally"), std::string::npos) << run.out;
  EXPECT_EQ(test::readFile(studio / "runmode.ini"), (studio / project).string() + "\r\n1\r\n0\r\n");
  EXPECT_TRUE(test::readFile(studio / "temp/wasok.dat").starts_with("wasok"));
  // The shell's working brain files do not stay behind in the studio.
  for (const fs::directory_entry& e : fs::directory_iterator(studio / "brains"))
    EXPECT_LT(e.path().filename().string().size(), 11u) << e.path();
}

TEST_F(ShellCli, ATestRunThatDoesNotEndNormallyIsReported) {
  ok({"new", project});
  // Without the engine the shell says so and fails.
  fs::rename(studio / "quarn", studio / "quarn.away");
  ShellResult missing = shell({"run", project});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find((studio / "quarn").string() + ": the engine is not there"), std::string::npos)
      << missing.out;
  // An engine that ends without writing its proof file is a failed run, even with status 0.
  test::writeFile(studio / "quarn", "#!/bin/sh\nexit 0\n");
  fs::permissions(studio / "quarn", fs::perms::owner_all);
  test::writeFile(studio / "temp/wasok.dat", "wasok\r\n");  // left by an earlier run
  ShellResult failed = shell({"run", project});
  EXPECT_EQ(failed.status, 1) << failed.out;
  EXPECT_NE(failed.out.find("did not end normally"), std::string::npos) << failed.out;
}

TEST_F(ShellCli, ReorderingRemovingAndDuplicatingCarryReferencesAndCollisionChannels) {
  ok({"new", project});
  for (const char* name : {"A", "B", "C"}) ok({"add", project, "visual", name});
  // The new project's camera names element 2 in its parameters, which is B now.
  EXPECT_EQ(ok({"get", project, "Camera", "parameters"}).out, "1/1/2/1020\n");
  ok({"set", project, "Camera", "parameters", "0"});
  // C's brain parameter names A (one element reference); A and B share collision channel 7.
  ok({"set", project, "C", "parameters", "1/1/1/1020"});
  std::string channels = col();
  channels[1 * 256 + 2] = 7;
  channels[2 * 256 + 1] = 7;
  test::writeFile(studio / "projects/mine/level.col", channels);

  ok({"move", project, "A", "3"});
  EXPECT_EQ(names(), (std::vector<std::string>{"Camera", "B", "C", "A"}));
  EXPECT_EQ(ok({"get", project, "C", "parameters"}).out, "1/1/3/1020\n");
  EXPECT_EQ(channel(3, 1), 7);
  EXPECT_EQ(channel(1, 3), 7);
  EXPECT_EQ(channel(1, 2), 0);

  ok({"remove", project, "B"});
  EXPECT_EQ(names(), (std::vector<std::string>{"Camera", "C", "A"}));
  EXPECT_EQ(ok({"get", project, "C", "parameters"}).out, "1/1/2/1020\n");
  EXPECT_EQ(channel(2, 1), 0);  // B's channels went with it

  // A is still named by C's parameters: removing it is refused and nothing changes.
  std::string before = prj();
  ShellResult refused = shell({"remove", project, "A"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("named in the brain parameters of element 1 'C'"), std::string::npos)
      << refused.out;
  EXPECT_EQ(prj(), before);

  ok({"set", project, "A", "position_x", "2.5"});
  test::writeFile(studio / "brains/a.brn", "var a\r\na = 3\r\n");
  ok({"set", project, "A", "brain", "brains/a.brn"});
  EXPECT_EQ(ok({"duplicate", project, "A", "A2"}).out, "3\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"Camera", "C", "A", "A2"}));
  EXPECT_EQ(ok({"get", project, "A2", "position_x"}).out, "2.5\n");
  EXPECT_EQ(ok({"get", project, "A2", "brain"}).out, "var a\r\na = 3\r\n");

  // Moving an element up: everything between moves down by one.
  ok({"move", project, "A2", "1"});
  EXPECT_EQ(names(), (std::vector<std::string>{"Camera", "A2", "C", "A"}));
  EXPECT_EQ(ok({"get", project, "C", "parameters"}).out, "1/1/3/1020\n");
  EXPECT_EQ(ok({"check", project}).status, 0);
}

TEST_F(ShellCli, BrokenProjectsAndBadEditsAreRefusedAndLeftAsTheyWere) {
  ok({"new", project});
  ok({"add", project, "visual", "Ball"});
  std::string good = prj();

  const struct {
    std::string name;
    std::string bytes;
    std::string message;
  } broken[] = {
      {"empty.prj", "", "holds no element lines"},
      {"garbage.prj", std::string("\x01\x02\xff\xfe|||\r\n\0\0", 11), "holds no element lines"},
      {"cut.prj", good.substr(0, good.find("@0")), "has no brain section"},
      {"lost-brain.prj",
       ";x\r\n1\r\nCam|./cameras/default_.03d|./sounds/null_.wav|./brains/"
       "gone.brn|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0\r\n",
       "gone.brn cannot be read"},
  };
  for (const auto& b : broken) {
    fs::path path = studio / "projects/mine" / b.name;
    test::writeFile(path, b.bytes);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "projects/mine/" + b.name, "0", "name", "X"},
          std::vector<std::string>{"add", "projects/mine/" + b.name, "visual", "V"}}) {
      ShellResult r = shell(args);
      EXPECT_EQ(r.status, 1) << b.name << ": " << r.out;
      EXPECT_NE(r.out.find(path.string() + ": read only in part, so it is left as it is"), std::string::npos)
          << b.name << ": " << r.out;
      EXPECT_NE(r.out.find(b.message), std::string::npos) << b.name << ": " << r.out;
      EXPECT_EQ(test::readFile(path), b.bytes) << b.name;
      EXPECT_FALSE(fs::exists(studio / "projects/mine" / (b.name.substr(0, b.name.size() - 3) + "col")));
    }
  }
  fs::create_directories(studio / "projects/mine/folder.prj");
  ShellResult folder = shell({"list", "projects/mine/folder.prj"});
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.out.find("folder.prj: is a folder"), std::string::npos) << folder.out;

  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;
  } edits[] = {
      {{"new", project}, 1, "already exists"},
      {{"set", project, "Ball", "position_x", "far"}, 1, "\"far\" is not a number"},
      {{"set", project, "Ball", "name", "a|b"}, 1, "cannot hold '|'"},
      {{"set", project, "Ball", "aspect", "visuals/none.v3d"}, 1, "visuals/none.v3d: no such file"},
      {{"set", project, "Ball", "brain", "brains/none.brn"}, 1, "brains/none.brn: no such file"},
      {{"set", project, "Ball", "colour", "1"}, 2, "unknown field 'colour'"},
      {{"set", project, "9", "name", "X"}, 1, "no element 9"},
      {{"add", project, "teapot", "T"}, 2, "\"teapot\" is not a kind"},
      {{"add", project, "visual", "T", "--sound", "sounds/none.wav"}, 1, "sounds/none.wav: no such file"},
      {{"move", project, "Ball", "5"}, 1, "position 5 is outside 0..1"},
      {{"remove", project, "Nobody"}, 1, "no element named 'Nobody'"},
  };
  for (const auto& e : edits) {
    ShellResult r = shell(e.args);
    EXPECT_EQ(r.status, e.status) << e.args[0] << " " << e.args.back() << ": " << r.out;
    EXPECT_NE(r.out.find(e.message), std::string::npos) << r.out;
    EXPECT_EQ(prj(), good) << e.args[0] << " " << e.args.back();
  }
  ok({"remove", project, "Ball"});
  ShellResult last = shell({"remove", project, "0"});
  EXPECT_EQ(last.status, 1);
  EXPECT_NE(last.out.find("at least one element"), std::string::npos) << last.out;
}

TEST_F(ShellCli, AListIsCompiledIntoAGameFolderAndTheWorkingListIsKept) {
  ok({"new", project});
  ok({"add", project, "visual", "Ball"});
  fs::create_directories(studio / "multilev");
  test::writeFile(studio / "multilev/game.mlv",
                  "./images/default_.bmp|./images/default_.bmp|./" + project + "|1\r\n");
  std::string working = "./images/default_.bmp|./images/default_.bmp|./projects/other.prj|0\r\n";
  test::writeFile(studio / "data/multilev.ini", working);

  ShellResult r = ok({"compile", "multilev/game.mlv"});
  EXPECT_NE(r.out.find("The stand-alone version of the multi-project is in"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(studio / "quarnexe/level001.prj"));
  EXPECT_TRUE(fs::exists(studio / "quarnexe/quarnexe"));
  EXPECT_EQ(test::readFile(studio / "data/multilev.ini"), working);

  // A level whose brain does not compile is left out, and the shell says the game is not whole.
  test::writeFile(studio / "brains/bad.brn", "nonsense(\r\n");
  ok({"set", project, "Ball", "brain", "brains/bad.brn"});
  ShellResult bad = shell({"compile", "multilev/game.mlv"});
  EXPECT_EQ(bad.status, 1) << bad.out;
  EXPECT_NE(bad.out.find("do not compile"), std::string::npos) << bad.out;
  EXPECT_EQ(shell({"compile", "multilev/none.mlv"}).status, 1);
}

// The window, clicked through by a script: buttons lie in a column at the right, 22 pixels
// apart from y 36; list rows 14 pixels apart from y 44.
int buttonY(int index) { return 46 + index * 22; }
int rowY(int row) { return 49 + row * 14; }

TEST_F(ShellCli, TheWindowEditsTheProjectChecksItsBrainsAndTestRunsIt) {
  ok({"new", project});
  ok({"add", project, "visual", "Ball"});
  test::writeFile(studio / "brains/bad.brn", "var x\r\nx = 1\r\nnot_an_instruction(x)\r\n");
  ok({"add", project, "visual", "Broken", "--brain", "brains/bad.brn"});

  auto click = [](int x, int y) {
    return "1 move " + std::to_string(x) + " " + std::to_string(y) + "\n1 press left\n1 release left\n";
  };
  std::string script = click(100, rowY(1));                          // select Ball
  script += click(564, buttonY(2)) + "1 text visual\n1 text Box\n";  // Add a visual named Box after it
  script += click(564, buttonY(11)) + "1 text 0\n1 text 1.5\n";      // Number: Position X of Box
  script += click(564, buttonY(5));                                  // Move Box up
  script += click(100, rowY(2)) + click(564, buttonY(4));            // Duplicate Ball
  script += click(564, buttonY(12)) + "1 tap RETURN\n";              // Check brains: the box
  script += "1 shot shell-window.png\n";
  test::writeFile(studio / "window.script", script);
  std::string command = "cd " + shellQuoted(studio.string()) +
                        " && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null QUARN_FAST=1 QUARN_LOG=window.log "
                        "QUARN_SCRIPT=window.script timeout 120 ./quarn-shell " +
                        shellQuoted(project) + " 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::string log = test::readFile(studio / "window.log");

  EXPECT_EQ(names(), (std::vector<std::string>{"Camera", "Box", "Ball", "Ball", "Broken"})) << log;
  EXPECT_EQ(ok({"get", project, "Box", "position_x"}).out, "1.5\n");
  EXPECT_EQ(ok({"get", project, "Box", "kind"}).out, "11\n");
  std::string error = "./" + project + ":" + std::to_string(lineOf("not_an_instruction(x)")) +
                      ": 'Broken' brain (element 4): Unknown function/instruction 'not_an_instruction'!";
  EXPECT_NE(log.find(error), std::string::npos) << error << "\n" << log;
  // Shown in the status lines and again in the box that waits for the user.
  EXPECT_NE(log.find(error, log.find(error) + 1), std::string::npos) << log;
  EXPECT_GT(fs::file_size(studio / "shell-window.png"), 1000u);

  // The test run from the window: quarn runs the project and the window reads its proof.
  ok({"set", project, "Broken", "brain", "-"});
  test::writeFile(studio / "window.script", click(564, buttonY(13)) + "1 shot shell-run.png\n");
  fs::remove(studio / "window.log");
  std::string run = "cd " + shellQuoted(studio.string()) +
                    " && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null QUARN_FAST=1 QUARN_STEPS=5 "
                    "QUARN_LOG=window.log QUARN_SCRIPT=window.script timeout 120 ./quarn-shell " +
                    shellQuoted(project) + " 2>/dev/null";
  EXPECT_EQ(std::system(run.c_str()), 0);
  log = test::readFile(studio / "window.log");
  EXPECT_NE(log.find("Test run ended normally."), std::string::npos) << log;
  EXPECT_TRUE(test::readFile(studio / "temp/wasok.dat").starts_with("wasok"));
}

TEST_F(ShellCli, EveryCommandExplainsItself) {
  for (const char* command : {"new", "list", "get", "add", "remove", "duplicate", "move", "set", "check",
                              "run", "task", "compile"}) {
    ShellResult r = ok({command, "--help"});
    EXPECT_TRUE(r.out.starts_with(std::string("usage: quarn-shell [--studio DIR] ") + command)) << r.out;
  }
  ShellResult all = ok({"--help"});
  EXPECT_NE(all.out.find("compile LIST"), std::string::npos);
  EXPECT_EQ(shell({"frobnicate"}).status, 2);
}

}  // namespace
}  // namespace quarn
