// The project browser over resource kits, driven by scripted clicks and keys.

#include "editor/project_browser.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "project/project_session.h"
#include "tests/editor/editor_fixture.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

class ProjectBrowser : public test::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    fs::create_directories(dir / "projects/empty");
    fs::create_directories(dir / "projects/kitA/sub.prj");  // a folder is not a project
    fs::create_directories(dir / "projects/kitB");
    for (int i = 0; i < 31; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "p%02d", i);
      test::writeFile(dir / ("projects/kitA/" + std::string(name) + ".prj"),
                      ";Level " + std::to_string(i) + "\r\n1\r\n");
      test::writeFile(dir / ("projects/kitA/" + std::string(name) + ".col"), "x");
    }
    test::writeFile(dir / "projects/kitB/only.prj", ";The only one\r\n; in two lines\r\n;\r\n;not this\r\n");
    test::writeFile(dir / "projects/kitB/descrptn.txt", "Kit B things\r\nsecond line\r\n");
  }
  std::string kit(const std::string& name) { return dir.str() + "projects/" + name + "/"; }
  static std::string nextPage() { return click(200, 459); }
  static std::string info() { return click(600, 459); }
};

TEST_F(ProjectBrowser, ListsKitsAndProjectsSortedWithDescriptions) {
  EXPECT_EQ(listKits(dir.str() + "projects/"), (std::vector<std::string>{"empty", "kitA", "kitB"}));
  std::vector<ProjectRow> rows = listKitProjects(kit("kitA"));
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(rows[0].fileName, "p00.prj");
  EXPECT_NE(rows[0].display.find("Level 0"), std::string::npos);
  EXPECT_EQ(projectDescription(kit("kitB") + "only.prj"), "The only one in two lines");
  EXPECT_EQ(kitDescription(kit("kitB")), "Kit B things");
  EXPECT_EQ(kitDescription(kit("kitA")), "Resource description not found!");
  EXPECT_TRUE(listKitProjects(kit("missing")).empty());
}

TEST_F(ProjectBrowser, AKitOf31ProjectsHasTwoPagesThatWrapAround) {
  // The first kit has no project: the browser opens on the next one.
  script(nextPage() + nextPage() + click(300, 39));
  EXPECT_EQ(browseProjects(*engine), kit("kitA") + "p00.prj");
  EXPECT_EQ(engine->session->settings.kitNumber, 1);
  EXPECT_EQ(engine->session->settings.kitPage, 0);
  // On the last page a click below the last row chooses the last project.
  engine->session->settings.kitPage = 0;
  script(nextPage() + click(300, 440));
  EXPECT_EQ(browseProjects(*engine), kit("kitA") + "p30.prj");
  EXPECT_EQ(engine->session->settings.kitPage, 1);
}

TEST_F(ProjectBrowser, InfoShowsTheKitDescriptionAndKitKeysWrap) {
  script(info() + "1 tap RETURN\n1 tap DOWN\n" + info() + "1 tap RETURN\n1 tap DOWN\n1 tap ESC\n");
  EXPECT_EQ(browseProjects(*engine), "");
  EXPECT_TRUE(shown("Resource description not found!"));
  EXPECT_TRUE(shown("Kit B things"));
  // Down from the last kit wraps past the empty first kit back to kitA.
  EXPECT_EQ(engine->session->settings.kitNumber, 1);
  // Up from kitA passes the empty kit going backwards and wraps to kitB.
  script("1 tap UP\n" + click(300, 39));
  EXPECT_EQ(browseProjects(*engine), kit("kitB") + "only.prj");
}

TEST_F(ProjectBrowser, RightClickErasesAProjectAndItsCollisionFileOnlyOnYes) {
  script("1 move 300 39\n1 press right\n1 release right\n1 answer 1\n1 tap ESC\n");
  EXPECT_EQ(browseProjects(*engine), "");
  EXPECT_TRUE(fs::exists(dir / "projects/kitA/p00.prj"));
  EXPECT_TRUE(shown("Do you really want to PERMANENTLY ERASE p00.prj?"));
  script("1 move 300 39\n1 press right\n1 release right\n1 answer 2\n" + click(300, 39));
  EXPECT_EQ(browseProjects(*engine), kit("kitA") + "p01.prj");
  EXPECT_FALSE(fs::exists(dir / "projects/kitA/p00.prj"));
  EXPECT_FALSE(fs::exists(dir / "projects/kitA/p00.col"));
  EXPECT_TRUE(fs::exists(dir / "projects/kitA/p01.col"));
}

}  // namespace
}  // namespace quarn
