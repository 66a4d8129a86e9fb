#include "app/project_run_world.h"

#include <span>

#include "app/core/engine.h"
#include "app/core/random_number.h"
#include "brain/compile_all.h"
#include "brain/element_parameters.h"
#include "editor/editor_messages.h"
#include "platform/dialogs.h"
#include "platform/platform_state.h"
#include "platform/run_control.h"
#include "project/project_session.h"
#include "world/element_init.h"

namespace quarn {

namespace {

std::span<EngineString* const> elementLines(Engine& engine) {
  const ProjectState& project = engine.session->project;
  return {project.lines.data(), static_cast<size_t>(project.elementCount())};
}

WarningSink logSink(Engine& engine) {
  return [&engine](std::string_view text) { engine.log.warn(text); };
}

// The compiler's low-memory warnings go to the numeric warning box.
struct ValueBoxWarnings : CompileWarnings {
  explicit ValueBoxWarnings(Dialogs& d) : dialogs(d) {}
  void valueWarning(double value, std::string_view text) override {
    valueBox(dialogs, value, std::string(text));
  }
  Dialogs& dialogs;
};

}  // namespace

ProjectRunWorld::ProjectRunWorld(Engine& engine) : pool_(wholePool(engine.memory)) {}

void ProjectRunWorld::loadData(Engine& engine) {
  pool_ = wholePool(engine.memory);
  assignElementSlots(engine.memory, engine.strings, elementLines(engine), {}, logSink(engine));
  noteMissing(engine, "Loading the elements' resources (visuals, sprites, sounds)");
}

void ProjectRunWorld::initialiseObjects(Engine& engine) {
  ElementInitOptions options;
  options.running = true;
  options.randomBetween = [&engine](int32_t low, int32_t high) {
    return randomNumber(engine.random, engine.memory.base(Arena::RandomPool), low, high);
  };
  options.applyBrainParameters = [&engine](int32_t element, ElementRecord& record) {
    applyElementParameters(engine.memory, engine.strings, engine.session->project.line(element), record);
  };
  options.warn = logSink(engine);
  initElements(engine.memory, engine.strings, elementLines(engine), options);
  fillRemainingRecords(engine.memory, engine.session->project.elementCount());
}

void ProjectRunWorld::compileBrains(Engine& engine) {
  ValueBoxWarnings warnings(engine.platform->dialogs);
  std::string base = engine.paths.baseDirectory->str();
  CompileAllOptions options;
  options.baseDirectory = base;
  options.stringStack = &engine.strings.stack;
  options.warnings = &warnings;
  options.showError = [&engine](std::string_view text) {
    editorMessageBox(engine, std::string(text), " OK ", "");
  };
  std::vector<BrainElement> elements =
      brainElementsOfLines(engine.strings, elementLines(engine), engine.session->project.elementCount());
  compileAllBrains(*engine.brain, engine.memory, pool_, elements, options);
}

}  // namespace quarn
