// The save file of a finished game: its exact layout, what resuming keeps from the fresh
// project, the files it refuses, and a save that fails half-way.

#include "world/save_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>

#include "tests/support/test_support.h"
#include "world/element_handle.h"
#include "world/element_record.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh EngineMemory and its own scratch folder, so the save written to `path`
// never outlives the test.
struct SaveFile : ::testing::Test {
  EngineMemory memory;
  test::ScratchDir dir;
  // The save of slot 3, as saveFilePath names it; the failing-save test relies on this being the
  // only file the folder should hold.
  std::string path = dir.str() + "curr3.dat";

  ElementRecord* table() { return elementTable(memory); }
  int32_t* globals() { return memory.at<int32_t>(Arena::GlobalVariables); }
  // Fills the table and the globals with a pattern that differs for each `seed`.
  void fill(int32_t seed) {
    // The element table is filled as raw 32-bit words rather than through its fields, so every
    // byte of every record carries the pattern. Mixing in `seed` makes two fills with different
    // seeds differ in each word.
    auto* words = reinterpret_cast<int32_t*>(table());
    for (uint32_t i = 0; i < kSaveTableBytes / 4; ++i) words[i] = seed * 1000003 + static_cast<int32_t>(i);
    for (uint32_t i = 0; i < kSavedGlobalWords; ++i) globals()[i] = seed * 7 - static_cast<int32_t>(i);
  }
  // The raw bytes a save copies out of the element table and a load writes back, used to compare
  // memory with the file byte for byte.
  std::string tableBytes() const {
    return {reinterpret_cast<const char*>(memory.base(Arena::ElementTable)), kSaveTableBytes};
  }
  std::string globalBytes() const {
    return {reinterpret_cast<const char*>(memory.base(Arena::GlobalVariables)), kSavedGlobalWords * 4};
  }
};

TEST_F(SaveFile, PathIsCurrSlotDatWithoutLeadingZeros) {
  EXPECT_EQ(saveFilePath("/g/", 0), "/g/curr0.dat");
  EXPECT_EQ(saveFilePath("/g/", 3), "/g/curr3.dat");
  EXPECT_EQ(saveFilePath("/g/", 12), "/g/curr12.dat");
  EXPECT_EQ(saveFilePath("/g/", -1), "/g/curr-1.dat");
}

// A save is two 4-byte header words, then the table, then the globals. The table sits at bytes 8
// to 262151 and the globals run from 262152 to the end: 270344 - 262152 = 8192 bytes of globals.
TEST_F(SaveFile, LayoutIsSubProjectListenerTableGlobals) {
  fill(1);
  ASSERT_TRUE(writeSaveFile(path, memory, 7, 42));
  std::string bytes = test::readFile(path);
  ASSERT_EQ(bytes.size(), 270344u);
  int32_t word = 0;
  std::memcpy(&word, bytes.data(), 4);
  EXPECT_EQ(word, 7);
  std::memcpy(&word, bytes.data() + 4, 4);
  EXPECT_EQ(word, 42);
  EXPECT_EQ(bytes.substr(8, 262144), tableBytes());
  EXPECT_EQ(bytes.substr(262152), globalBytes());
}

TEST_F(SaveFile, LoadingRestoresTheWorldButKeepsTheFreshBrainEntries) {
  fill(1);
  ASSERT_TRUE(writeSaveFile(path, memory, 2, 5));
  std::string saved = test::readFile(path);
  // Refilling with another seed stands for the freshly opened project, whose brain_entry values
  // differ from those in the save.
  fill(2);  // the freshly loaded project, its brains compiled anew
  std::vector<uint32_t> fresh;
  for (int i = 0; i < kElementCount; ++i) fresh.push_back(table()[i].brain_entry);

  SaveHeader header;
  std::string error;
  ASSERT_TRUE(loadSaveFile(path, memory, header, error)) << error;
  EXPECT_EQ(header.subProject, 2);
  EXPECT_EQ(header.listener, 5);
  for (int i = 0; i < kElementCount; ++i) {
    ElementRecord savedRecord;
    // Record i starts 8 + i * kRecordBytes bytes into the file, just after the two header words.
    std::memcpy(&savedRecord, saved.data() + 8 + i * kRecordBytes, kRecordBytes);
    EXPECT_EQ(table()[i].brain_entry, fresh[i]) << "element " << i;
    // Every field but brain_entry must come back from the save, so only that field is patched
    // before the whole record is compared.
    savedRecord.brain_entry = fresh[i];
    ASSERT_EQ(std::memcmp(&table()[i], &savedRecord, kRecordBytes), 0) << "element " << i;
  }
  EXPECT_EQ(globalBytes(), saved.substr(262152));
}

TEST_F(SaveFile, FilesThatAreNoSaveOfThisGameChangeNothing) {
  fill(1);
  ASSERT_TRUE(writeSaveFile(path, memory, 2, 0));
  std::string whole = test::readFile(path);
  auto withSubProject = [&](int32_t n) {
    std::string b = whole;
    std::memcpy(b.data(), &n, 4);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Files cut short, one byte too long, or carrying the sub-project numbers 0, -4 or 1000 are all
  // rejected before anything is read into memory.
  const Case cases[] = {
      {"empty", ""},
      {"header only", whole.substr(0, 8)},
      {"one byte short", whole.substr(0, whole.size() - 1)},
      {"one byte long", whole + "x"},
      {"sub-project 0", withSubProject(0)},
      {"sub-project -4", withSubProject(-4)},
      {"sub-project 1000", withSubProject(1000)},
  };
  // Memory is refilled after the save is read, so it no longer matches the file, and any partial
  // load would show up in `before`.
  fill(9);
  std::string before = tableBytes() + globalBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::writeFile(path, c.bytes);
    // A header of -5s shows whether a rejected file still wrote into the header.
    SaveHeader header{-5, -5};
    std::string error;
    EXPECT_FALSE(readSaveHeader(path, header, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(loadSaveFile(path, memory, header, error));
    EXPECT_EQ(header.subProject, -5);
    EXPECT_EQ(tableBytes() + globalBytes(), before);
  }
  fs::remove(path);
  SaveHeader header;
  std::string error;
  EXPECT_FALSE(readSaveHeader(path, header, error)) << "missing";
  // The save's path becomes a folder, which a load must refuse without touching memory.
  fs::create_directory(path);
  EXPECT_FALSE(loadSaveFile(path, memory, header, error)) << "a folder";
  EXPECT_EQ(tableBytes() + globalBytes(), before);
}

// A save that cannot be written whole (here the file size limit stops it half-way, as a full
// disk or a crash would) leaves the slot's previous save as it was.
TEST_F(SaveFile, ASaveThatFailsHalfWayLeavesThePreviousSaveWhole) {
  fill(1);
  ASSERT_TRUE(writeSaveFile(path, memory, 4, 1));
  std::string previous = test::readFile(path);
  fill(2);
  // The file size limit is lowered to 100000 bytes, below the 270344 a save needs. SIGXFSZ is
  // ignored so that going over the limit fails the write instead of ending the process.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool saved = writeSaveFile(path, memory, 5, 1);
  // The limit and the handler are restored before any expectation runs, so a failed check cannot
  // leave later tests with the small limit.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(test::readFile(path), previous);
  // Whatever the save wrote on its way to the slot's file must be gone as well: only curr3.dat may
  // stay in the folder.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename(), "curr3.dat") << "left behind: " << entry.path();
}

}  // namespace
}  // namespace quarn
