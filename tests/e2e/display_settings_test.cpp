// config.ini at start of the real binary: the display mode chosen from it sizes the frame,
// the checked settings are written back, and a damaged file neither stops the program nor
// loses its lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

uint32_t bigEndian32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

struct DisplayStart : ::testing::Test {
  test::ScratchDir dir;
  fs::path config = dir / "config.ini";

  DisplayStart() {
    test::copyStudio(dir.path());
    test::writeFile(dir / "runmode.ini", "./projects/demo.prj\r\n1\r\n0\r\n");
    test::writeFile(dir / "script.txt", "2 shot shot.png\n3 tap ESC\n");
  }
  // Software rendering is forced, so the machine's own GPU cannot change what is found.
  void run(std::map<std::string, std::string> env = {}) {
    fs::remove(dir / "shot.png");
    fs::remove(dir / "quarn.log");
    env["QUARN_SCRIPT"] = (dir / "script.txt").string();
    env["QUARN_FAST"] = "1";
    env["QUARN_LOG"] = (dir / "quarn.log").string();
    env["LIBGL_ALWAYS_SOFTWARE"] = "1";
    test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {}, env, 60, true);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
  }
  std::pair<uint32_t, uint32_t> shotSize() {
    std::string png = test::readFile(dir / "shot.png");
    if (png.size() < 24) return {0, 0};
    return {bigEndian32(png, 16), bigEndian32(png, 20)};
  }
};

TEST_F(DisplayStart, AMissingFileIsWrittenWithTheDefaultsAndWhatWasFound) {
  run();
  EXPECT_EQ(shotSize(), std::make_pair(640u, 480u));
  std::string text = test::readFile(config);
  for (const char* line :
       {"[User-Modifiable Engine Settings]\r\n", "AvailableRenderingDevices=0000000000\r\n",
        "RenderingDevice=0000000000\r\n", "AvailableDisplayModes=3F0000003F\r\n",
        "DisplayMode=0100000001\r\n", "Filtering=0300000003\r\n", "Sound=0100000001\r\n",
        "SoundMixing=0000000000\r\n", "[Engine Settings]\r\n", "LegalDisplayModes=3F0000003F\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  std::string log = test::readFile(dir / "quarn.log");
  EXPECT_NE(log.find("software emulation draws instead"), std::string::npos) << log;
  // Next time software emulation is what the file asks for: nothing to tell.
  run();
  EXPECT_EQ(test::readFile(dir / "quarn.log").find("software emulation"), std::string::npos);
}

TEST_F(DisplayStart, TheDisplayModeSizesTheFrame) {
  struct Case {
    const char* mode;
    std::pair<uint32_t, uint32_t> size;
  } cases[] = {{"2000000020", {1024, 768}}, {"0800000008", {800, 600}}, {"0400000004", {800, 600}}};
  for (const Case& c : cases) {
    test::writeFile(config,
                    std::string("[User-Modifiable Engine Settings]\r\nDisplayMode=") + c.mode + "\r\n");
    run();
    EXPECT_EQ(shotSize(), c.size) << c.mode;
    EXPECT_NE(test::readFile(config).find(std::string("DisplayMode=") + c.mode), std::string::npos) << c.mode;
  }
}

TEST_F(DisplayStart, ADamagedFileStartsWithDefaultsAndKeepsItsLines) {
  const std::string garbage =
      "\x7f\x45LF junk\r\n[User-Modifiable Engine Settings]\r\nDisplayMode=2000000021\r\n";
  test::writeFile(config, garbage);
  run();
  EXPECT_EQ(shotSize(), std::make_pair(640u, 480u));  // the bad checksum reads as no key
  std::string text = test::readFile(config);
  EXPECT_EQ(
      text.rfind("\x7f\x45LF junk\r\n[User-Modifiable Engine Settings]\r\nDisplayMode=0100000001\r\n", 0), 0u)
      << text;
  // A folder where the file should be: the program still starts, with the defaults.
  fs::remove(config);
  fs::create_directory(config);
  run();
  EXPECT_EQ(shotSize(), std::make_pair(640u, 480u));
  EXPECT_TRUE(fs::is_directory(config));
}

TEST_F(DisplayStart, WithoutAnOpenGl33DeviceTheProgramSaysSoAndEnds) {
  // The driver made to offer OpenGL 3.0 at most.
  run({{"MESA_GL_VERSION_OVERRIDE", "3.0"}});
  std::string log = test::readFile(dir / "quarn.log");
  EXPECT_NE(log.find("Couldn't open the 3D display: Couldn't create an OpenGL 3.3 context"),
            std::string::npos)
      << log;
  EXPECT_FALSE(fs::exists(dir / "shot.png"));
  EXPECT_FALSE(fs::exists(dir / "temp/wasok.dat"));
}

}  // namespace
}  // namespace quarn
