// config.ini: the profile-structure format, the eight keys, their masks and the display
// mode step-down.

#include "platform/engine_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/profile_file.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

// Builds one "key=hex" line ending in CR LF, as config.ini stores it.
std::string line(const char* key, const char* hex) { return std::string(key) + "=" + hex + "\r\n"; }

TEST(ProfileFile, StructuresAreHexBytesAndAChecksum) {
  // Four bytes in hex, then a checksum byte of their sum modulo 256: 0xFF * 4 = 0x3FC gives FC.
  EXPECT_EQ(encodeProfileStruct({63, 0, 0, 0}), "3F0000003F");
  EXPECT_EQ(encodeProfileStruct({0xFF, 0xFF, 0xFF, 0xFF}), "FFFFFFFFFC");
  // Spaces around keys and values are ignored, and the last line may lack CR LF.
  ProfileFile f = ProfileFile::parse("[S]\r\nA=0100000001\r\nb = 0800000008 \r\n[t]\r\nc=0200000002");
  EXPECT_EQ(f.readInt("S", "A"), 1);
  EXPECT_EQ(f.readInt("s", "B"), 8);  // names match whatever their case
  EXPECT_EQ(f.readInt("T", "c"), 2);
  EXPECT_EQ(f.readInt("S", "c"), std::nullopt);  // a key of another section
  // -2 is stored low byte first as FE FF FF FF, with checksum 0xFE + 0xFF * 3 = 0x3FB, written as
  // FB.
  f.writeInt("S", "A", -2);
  EXPECT_EQ(f.readInt("S", "A"), -2);
  EXPECT_NE(f.text().find("A=FEFFFFFFFB\r\n"), std::string::npos);
}

// A file that is damaged in any of these ways yields the defaults: DisplayMode 1, rendering device
// 1, filtering 3 and all six modes legal (63). The good case shows that the reader does work.
TEST(EngineSettings, DamagedFilesReadAsDefaults) {
  test::ScratchDir dir;
  const std::string good = "[User-Modifiable Engine Settings]\r\n" + line("DisplayMode", "0800000008");
  struct Case {
    const char* name;
    std::string text;
    int32_t displayMode;  // as read
  } cases[] = {
      {"good", good, 8},
      {"garbage", std::string("\x01\xFF[[[=\n\n\0==]", 12), 1},
      {"truncated line", "[User-Modifiable Engine Settings]\r\nDisplayMode=08000", 1},
      {"wrong checksum", "[User-Modifiable Engine Settings]\r\n" + line("DisplayMode", "0800000009"), 1},
      {"not hexadecimal", "[User-Modifiable Engine Settings]\r\n" + line("DisplayMode", "0800000G08"), 1},
      {"too long", "[User-Modifiable Engine Settings]\r\n" + line("DisplayMode", "080000000008"), 1},
      {"no section", line("DisplayMode", "0800000008"), 1},
      {"empty", "", 1},
  };
  for (const Case& c : cases) {
    test::writeFile(dir / "config.ini", c.text);
    EngineSettings s = readEngineSettings((dir / "config.ini").string());
    EXPECT_EQ(s.displayMode, c.displayMode) << c.name;
    EXPECT_EQ(s.renderingDevice, 1) << c.name;
    EXPECT_EQ(s.filtering, 3) << c.name;
    EXPECT_EQ(s.legalDisplayModes, 63) << c.name;
  }
  // No file, or a folder in its place.
  EXPECT_EQ(readEngineSettings((dir / "none.ini").string()).availableDisplayModes, 63);
  // A folder where the file should be also reads as defaults rather than failing.
  std::filesystem::create_directory(dir / "folder.ini");
  EXPECT_EQ(readEngineSettings((dir / "folder.ini").string()).sound, 1);
}

// Legal is masked to the six mode bits, and zero becomes 1. Available is cut to legal. A
// DisplayMode outside the legal set becomes 1; one outside available is kept, as 32 with available
// 15 shows.
TEST(EngineSettings, MasksOfTheLegalModes) {
  test::ScratchDir dir;
  struct Case {
    const char* legal;
    const char* available;
    const char* mode;
    int32_t wantLegal, wantAvailable, wantMode;
  } cases[] = {
      {"0000000000", "3F0000003F", "0200000002", 1, 1, 1},  // no legal modes: as if only the first
      {"C0000000C0", "3F0000003F", "0800000008", 1, 1, 1},  // bits above the six count for nothing
      {"0C0000000C", "3F0000003F", "0200000002", 12, 12, 1},
      {"3F0000003F", "0F0000000F", "2000000020", 63, 15, 32},
  };
  for (const Case& c : cases) {
    test::writeFile(dir / "config.ini", "[Engine Settings]\r\n" + line("LegalDisplayModes", c.legal) +
                                            "[User-Modifiable Engine Settings]\r\n" +
                                            line("AvailableDisplayModes", c.available) +
                                            line("DisplayMode", c.mode));
    EngineSettings s = readEngineSettings((dir / "config.ini").string());
    EXPECT_EQ(s.legalDisplayModes, c.wantLegal) << c.legal;
    EXPECT_EQ(s.availableDisplayModes, c.wantAvailable) << c.legal;
    EXPECT_EQ(s.displayMode, c.wantMode) << c.legal;
  }
}

// chooseDisplayMode builds the available set from offered modes that are also legal. It picks the
// highest available bit not above the one asked for. Failing that, it takes the lowest available
// bit above it, and with nothing available it falls back to 1. Example: asking 32 with legal 31
// leaves 1 and 2 available, so it picks 2.
TEST(EngineSettings, DisplayModeStepsDownToWhatTheMachineOffers) {
  struct Case {
    int32_t asked;
    std::vector<OfferedMode> offered;
    int32_t legal;
    int32_t chosen, available;
  } cases[] = {
      {8, {{800, 600, 16}}, 63, 4, 4},
      {8, {{800, 600, 16}, {1024, 768, 32}}, 63, 4, 36},
      {32, {{640, 480, 16}, {640, 480, 32}, {1024, 768, 32}}, 31, 2, 3},  // 1024x768x32 not legal
      {1, {{1024, 768, 32}}, 63, 32, 32},  // nothing below: the lowest available above
      {4, {{320, 200, 8}}, 63, 1, 0},      // nothing at all: the first mode
      {16, {}, 63, 1, 0},
  };
  for (const Case& c : cases) {
    EngineSettings s;
    s.displayMode = c.asked;
    s.legalDisplayModes = c.legal;
    chooseDisplayMode(s, foundDisplayModes(c.offered));
    EXPECT_EQ(s.displayMode, c.chosen) << c.asked;
    EXPECT_EQ(s.availableDisplayModes, c.available) << c.asked;
  }
  // The 800 x 600 x 16 mode offered in the first cases is displayModeOf(4).
  EXPECT_EQ(displayModeOf(4).width, 800);
  EXPECT_EQ(displayModeOf(4).depth, 16);
  EXPECT_EQ(displayModeOf(3).width, 640);
}

TEST(EngineSettings, WrittenBackKeepingTheRestOfTheFile) {
  test::ScratchDir dir;
  std::string path = (dir / "config.ini").string();
  // A missing file: the defaults are written.
  ASSERT_TRUE(writeEngineSettings(path, readEngineSettings(path)));
  std::string text = test::readFile(path);
  EXPECT_NE(text.find("[User-Modifiable Engine Settings]\r\n"), std::string::npos);
  EXPECT_NE(text.find("AvailableRenderingDevices=0300000003\r\n"), std::string::npos);
  EXPECT_NE(text.find("DisplayMode=0100000001\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Engine Settings]\r\nLegalDisplayModes=3F0000003F\r\n"), std::string::npos);

  // DisplayMode 8 on a machine with only 800 x 600 x 16: 4 goes back, other lines stay.
  test::writeFile(dir / "config.ini", "; kept\r\n[Other]\r\nName=x\r\n[User-Modifiable Engine Settings]\r\n" +
                                          line("DisplayMode", "0800000008") + "Extra=1\r\n");
  EngineSettings s = readEngineSettings(path);
  // The asked 8 steps down to 4, the only mode an 800 x 600 x 16 machine offers.
  chooseDisplayMode(s, foundDisplayModes({{800, 600, 16}}));
  ASSERT_TRUE(writeEngineSettings(path, s));
  text = test::readFile(path);
  // rfind at position 0 tests for a prefix. The comment line and the other section stay first, and
  // DisplayMode is rewritten where it stood.
  EXPECT_EQ(
      text.rfind(
          "; kept\r\n[Other]\r\nName=x\r\n[User-Modifiable Engine Settings]\r\nDisplayMode=0400000004\r\n",
          0),
      0u)
      << text;
  EXPECT_NE(text.find("Extra=1\r\n"), std::string::npos);
  EngineSettings again = readEngineSettings(path);
  EXPECT_EQ(again.displayMode, 4);
  // Reading back sees the chosen mode, and available stays at 4, not the full 63.
  EXPECT_EQ(again.availableDisplayModes, 4);
  EXPECT_EQ(again.sound, 1);
}

}  // namespace
}  // namespace quarn
