// The run's switch for numbered animation frames reaches the loaders: with it off, a flat shape
// and a sprite take one slot each however many numbered pictures lie beside them.

#include <SDL2/SDL.h>

#include "app/project_run_world.h"
#include "project/project_session.h"
#include "scene/scene_build.h"
#include "tests/app/engine_fixture.h"
#include "tests/support/element_lines.h"
#include "world/element_line.h"

namespace quarn::test {
namespace {

class RunAnimationFrames : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0xFFFF0000);
    for (const char* name : {"flat.bmp", "flat.002", "flat.003"})
      ASSERT_EQ(SDL_SaveBMP(s, (dir / name).c_str()), 0);
    SDL_FreeSurface(s);
    std::string sprite = readFile(studioDir() / "sprites/default_.pcx");
    ASSERT_FALSE(sprite.empty());
    for (const char* name : {"ball.pcx", "ball.002"}) writeFile(dir / name, sprite);
    ProjectState& project = engine->session->project;
    project.lastElement = 1;
    assign(project.line(0), elementLine(2, (dir / "flat.bmp").string()));
    assign(project.line(1), elementLine(5, (dir / "ball.pcx").string()));
  }
  // Field 38 of each line after loading: "0/" and the slots the element took.
  std::vector<std::string> framesTaken(bool animationFrames) {
    ProjectRunWorld world(*engine);
    world.setAnimationFrames(animationFrames);
    world.loadData(*engine);
    std::vector<std::string> taken;
    for (int i = 0; i < 2; ++i)
      taken.push_back(
          lineFieldText(engine->strings, engine->session->project.line(i), line_field::kAnimation));
    world.tearDownScene(*engine);
    return taken;
  }
};

TEST_F(RunAnimationFrames, SwitchedOffEachPictureTakesOneSlot) {
  EXPECT_EQ(framesTaken(true), (std::vector<std::string>{"0/3", "0/2"}));
  EXPECT_EQ(framesTaken(false), (std::vector<std::string>{"0/1", "0/1"}));
}

}  // namespace
}  // namespace quarn::test
