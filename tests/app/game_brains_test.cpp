// A finished game keeps the brains it extracts from a level scrambled in its folder, and its
// brain readers read them back as written.

#include <gtest/gtest.h>

#include "app/project_tasks.h"
#include "brain/compiler/brain_file.h"
#include "core/game_folder_files.h"
#include "project/project_file.h"
#include "project/project_session.h"
#include "tests/app/engine_fixture.h"
#include "world/element_line.h"

namespace quarn {
namespace {

// The single element line of the test level, a camera, written between the level's header and the
// brain block that follows "@0".
const std::string kCameraLine =
    "Camera|./cameras/default_.03d|./sounds/null_.wav|-|0|1.5|-6|0|0|0|0.000|0.000|0.000|0|0|0|0.000|0.000|"
    "0.000|0|0|0|0.000|0.000|0.000|0|0|0|0|0|1|0|1|0|1/1/2/1020|0|160/120/479/359/0/20&40/7|0/1|4096/2/50/0|"
    "14815378";
// The brain text stored in the level: the tests look for it unchanged when read back, and for
// "global_set" to be absent from a scrambled file.
const std::string kBrain = "global_set(1, 5)";

struct GameBrains : test::EngineFixture {
  // Loads a one-element level as a game does; the working brain file's path.
  std::string load(bool noEncrypt) {
    // Both switches and the scrambled game folder are set before loading, so the load extracts the
    // brain as a finished game does.
    engine->standAlone = true;
    engine->noEncrypt = noEncrypt;
    setScrambledGameFolder(dir.str(), noEncrypt);
    test::writeFile(dir / "level001.prj",
                    ";L\r\n1\r\n" + kCameraLine + "\r\n|0|\r\n@0\r\n" + kBrain + "\r\n");
    ProjectSession& session = *engine->session;
    EXPECT_EQ(LoadProject(engine->memory, engine->strings, session.project, projectContext(*engine),
                          dir.str() + "level001.prj"),
              ProjectLoad::Loaded);
    // After loading, the element's brain field holds the path of the extracted working file rather
    // than the brain text.
    return lineFieldText(engine->strings, session.project.line(0), line_field::kBrain);
  }
  void TearDown() override {
    // The scrambled game folder is cleared before the engine goes, so it does not reach the next
    // test.
    clearScrambledGameFolder();
    test::EngineFixture::TearDown();
  }
};

TEST_F(GameBrains, ExtractedBrainsLieScrambledAndReadBackAsWritten) {
  std::string working = load(false);
  ASSERT_EQ(working.substr(0, dir.str().size()), dir.str()) << working;
  EXPECT_EQ(working.find(kBrain), std::string::npos);
  // The raw bytes hide the brain, while readBrainFile undoes the scrambling and gives the text
  // back.
  EXPECT_EQ(test::readFile(working).find("global_set"), std::string::npos) << "stored scrambled";
  EXPECT_EQ(readBrainFile(working).content.substr(0, kBrain.size()), kBrain);
}

TEST_F(GameBrains, WithNoEncryptTheBrainsStayPlain) {
  std::string working = load(true);
  // With noEncrypt the file's raw bytes already begin with the brain text.
  EXPECT_EQ(test::readFile(working).substr(0, kBrain.size()), kBrain);
  EXPECT_EQ(readBrainFile(working).content.substr(0, kBrain.size()), kBrain);
}

}  // namespace
}  // namespace quarn
