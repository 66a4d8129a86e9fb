// Every file the engine reads as it starts a test run, replaced in turn by nothing, an empty
// file, a folder and a pipe: the real binary must end normally, skip what it cannot use, and
// never abort or hang on a read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

enum class Hostile { Missing, Empty, Folder, Pipe };

const char* name(Hostile h) {
  switch (h) {
    case Hostile::Missing:
      return "missing";
    case Hostile::Empty:
      return "empty";
    case Hostile::Folder:
      return "folder";
    case Hostile::Pipe:
      return "pipe";
  }
  return "?";
}

void makeHostile(const fs::path& p, Hostile h) {
  fs::remove_all(p);
  switch (h) {
    case Hostile::Missing:
      break;
    case Hostile::Empty:
      test::writeFile(p, "");
      break;
    case Hostile::Folder:
      fs::create_directories(p);
      break;
    case Hostile::Pipe:
      // Nobody ever writes to it: opening it for reading the ordinary way blocks for good.
      ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0) << p;
      break;
  }
}

TEST(HostileStartupFiles, EveryReadFailsQuietlyAndTheRunGoesOn) {
  enum class Expect { TestRunEnds, PlaysTheGame, ScriptRefused };
  struct File {
    const char* path;
    Expect expect;
  } files[] = {
      {"runmode.ini", Expect::PlaysTheGame},           {"data/font.fnt", Expect::TestRunEnds},
      {"data/font8.fnt", Expect::TestRunEnds},         {"data/sinus.bin", Expect::TestRunEnds},
      {"data/sinusbig.bin", Expect::TestRunEnds},      {"data/atan.bin", Expect::TestRunEnds},
      {"data/random.bin", Expect::TestRunEnds},        {"data/panels.pcx", Expect::TestRunEnds},
      {"data/quarn.ini", Expect::TestRunEnds},         {"data/curpaths.ini", Expect::TestRunEnds},
      {"projects/demo/demo.prj", Expect::TestRunEnds}, {"projects/demo/demo.col", Expect::TestRunEnds},
      {"script.txt", Expect::ScriptRefused},
  };
  for (const File& f : files) {
    for (Hostile h : {Hostile::Missing, Hostile::Empty, Hostile::Folder, Hostile::Pipe}) {
      SCOPED_TRACE(std::string(f.path) + " " + name(h));
      // A fresh studio for each case, so one case's leftovers cannot hide another's fault.
      test::ScratchDir studio;
      test::copyStudio(studio.path());
      test::writeFile(studio / "runmode.ini", "./projects/demo/demo.prj\r\n1\r\n0\r\n");
      test::writeFile(studio / "script.txt", "");
      makeHostile(studio / f.path, h);
      const fs::path log = studio / "quarn.log";
      test::ProcessResult r = test::runProgram(studio / "quarn", studio.path(), {},
                                               {{"QUARN_LOG", log.string()},
                                                {"QUARN_SCRIPT", (studio / "script.txt").string()},
                                                {"QUARN_FAST", "1"},
                                                {"QUARN_STEPS", "2"}},
                                               20, true);
      EXPECT_FALSE(r.timedOut);
      if (r.timedOut) continue;
      std::string text = fs::is_regular_file(log) ? test::readFile(log) : "";
      bool proof = fs::is_regular_file(studio / "temp/wasok.dat");
      switch (f.expect) {
        case Expect::TestRunEnds:
          EXPECT_EQ(r.exitCode, 0) << text;
          EXPECT_TRUE(proof) << text;
          break;
        case Expect::PlaysTheGame:
          EXPECT_EQ(r.exitCode, 0) << text;
          EXPECT_FALSE(proof) << text;
          // An empty run-mode file and one that cannot be read both give RunMode 0.
          EXPECT_NE(text.find("Sub-project 001 not found"), std::string::npos) << text;
          break;
        case Expect::ScriptRefused:
          if (h == Hostile::Empty) {
            EXPECT_EQ(r.exitCode, 0) << text;
            EXPECT_TRUE(proof) << text;
          } else {
            EXPECT_EQ(r.exitCode, 2) << text;
            EXPECT_NE(text.find("the script file cannot be read"), std::string::npos) << text;
          }
          break;
      }
    }
  }
}

}  // namespace
}  // namespace quarn
