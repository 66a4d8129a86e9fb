#pragma once
// An engine ready for the editor screens: the fixture of the app tests with the editor font
// and skin loaded, and scripted input set up the way QUARN_SCRIPT sets it up.

#include <memory>
#include <string>

#include "core/bitmap_font.h"
#include "editor/ui_panels.h"
#include "platform/panel_image.h"
#include "tests/app/engine_fixture.h"

namespace quarn::test {

class EditorFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    const std::string data = engine->paths.dataDirectory->str();
    ASSERT_TRUE(loadFont(engine->font, engine->memory, data + "font.fnt", FontRole::Editor, engine->log));
    ASSERT_TRUE(loadPanelImage(engine->memory, platform().panelPalette, data + "panels.pcx", engine->log));
    clearButtons();
  }
  void script(const std::string& text) {
    AutomationScript s;
    std::string error;
    ASSERT_TRUE(parseAutomationScript(text, "script.txt", s, error)) << error;
    platform().script = std::make_unique<ScriptPlayer>(std::move(s));
    platform().script->startRun(*engine);
  }
  // Script lines that click the left button at (x, y).
  static std::string click(int x, int y) {
    return "1 move " + std::to_string(x) + " " + std::to_string(y) + "\n1 press left\n1 release left\n";
  }
};

}  // namespace quarn::test
