/*
 * Runs the project's world: ProjectRunWorld loads resources into the memory pool, initialises the
 * elements and builds the scene, compiles the brains and wires their run context, then steps the
 * world each frame. RunTickHooks joins the tick to the brains, the scene pick and network sharing,
 * and a new one is made for every step. loadData has to come before initialiseObjects, whose scene
 * build uses the slots it counted, and compileBrains before worldStep, which otherwise only notes
 * the gap. The brain run context points at this object's error boxes, so both the destructor and
 * tearDownScene clear it.
 */
#include "app/project_run_world.h"

#include <algorithm>
#include <span>

#include "app/network_exchange.h"
#include "app/run_frame_draw.h"
#include "app/run_ground.h"
#include "brain/backends/brain_runtime.h"
#include "brain/compiler/compile_all.h"
#include "brain/compiler/element_parameters.h"
#include "brain/library/element_sounds.h"
#include "core/engine.h"
#include "core/random_number.h"
#include "editor/editor_messages.h"
#include "platform/dialogs.h"
#include "platform/platform_state.h"
#include "platform/run_control.h"
#include "platform/video/video_playback.h"
#include "project/project_session.h"
#include "scene/backdrop_scene.h"
#include "scene/layers_2d.h"
#include "scene/part_animation.h"
#include "scene/resource_loading.h"
#include "scene/scene_build.h"
#include "scene/scene_pick.h"
#include "scene/scene_state.h"
#include "scene/scene_update.h"
#include "world/element_handle.h"
#include "world/element_init.h"
#include "world/element_kinds.h"
#include "world/element_line.h"
#include "world/races.h"
#include "world/tick.h"
#include "world/tracks.h"
#include "world/world_state.h"

namespace quarn {

namespace {

// Only the first elementCount() line pointers are element lines; the span leaves out the rest.
std::span<EngineString* const> elementLines(Engine& engine) {
  const ProjectState& project = engine.session->project;
  return {project.lines.data(), static_cast<size_t>(project.elementCount())};
}

// The sink holds the engine by reference, so it must not outlive it.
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

// The tick's way to the brains and to the scene's pick.
class RunTickHooks : public TickHooks {
 public:
  explicit RunTickHooks(Engine& engine) : engine_(engine) {
    // The shared list is parsed only in a session; outside one, shared_ stays empty and
    // shareGlobals returns at once.
    if (networkSession()) shared_ = parseSharedList(engine.session->project.sharedList);
  }
  // The element or loose frame under the mouse pointer, 0 for none.
  int32_t pick() override {
    const MouseState& mouse = engine_.platform->mouse;
    return pickHandle(*engine_.scene, engine_.memory, engine_.session->project.elementCount(), mouse.x, mouse.y);
  }
  bool runBrain(int32_t index) override {
    // Once the run is stopped, no further brain runs, and false tells the tick that the brain just
    // run has stopped it.
    if (engine_.run.exitRequest == kRunStopped) return false;
    BrainState& brains = *engine_.brain;
    runElementBrain(brains, brains.runContext, index);
    return engine_.run.exitRequest != kRunStopped;
  }
  bool networkSession() override { return engine_.platform->network.active(); }
  void shareElement(int32_t index, ElementRecord& r, const SharedFields& saved) override {
    shareRunElement(engine_, outgoing_, incoming_, index, r, saved);
  }
  void shareGlobals(int32_t startCountdown) override {
    quarn::shareGlobals(engine_, shared_, startCountdown);
  }
  void networkExchange(uint32_t counter) override { exchangeNetwork(engine_, outgoing_, shared_, counter); }

 private:
  Engine& engine_;
  // Because worldStep makes a new RunTickHooks every step, this list and incoming_ start empty
  // each tick.
  std::vector<OutgoingElement> outgoing_;  // the local elements published in this tick
  std::vector<SharedGlobal> shared_;       // the project's shared list, in a session
  IncomingStep incoming_;
};

}  // namespace

void RuntimeErrorBoxes::raise(std::string_view text) {
  // Error boxes are not shown after the run has been stopped.
  if (engine_.run.exitRequest == kRunStopped) return;
  runtimeErrorBox(engine_, std::string(text));
}

ProjectRunWorld::ProjectRunWorld(Engine& engine, bool editorPass)
    : engine_(engine), pool_(wholePool(engine.memory)), errors_(engine), editorPass_(editorPass) {
  installElementSoundHooks(engine);
}

// The context points at this world's error boxes, which go with it.
ProjectRunWorld::~ProjectRunWorld() { engine_.brain->runContext = {}; }

void ProjectRunWorld::loadData(Engine& engine) {
  pool_ = wholePool(engine.memory);
  clearLayers2d(engine);
  prepareBoundaries(engine, elementLines(engine));
  quarn::tearDownScene(*engine.scene);
  // Camera data and tracks go into the pool, ahead of the brains' string literals.
  TrackSpace space{pool_.position, pool_.end};
  ResourceLoadContext context{engine.memory,
                              engine.strings,
                              *engine.scene,
                              engine.paths.baseDirectory->str(),
                              space,
                              animationFrames_,
                              logSink(engine),
                              [&engine, this](const ResourceLoadRequest& r) {
                                return load2dResources(engine, r, animationFrames_);
                              }};
  ResourceLoader loader = [&context](const ResourceLoadRequest& request) {
    return loadElementResources(context, request);
  };
  // The used slot count is kept for buildRunScene's scene input.
  usedSlots_ =
      assignElementSlots(engine.memory, engine.strings, elementLines(engine), loader, logSink(engine));
  pool_.position = space.next;
  loadGroundMaps(engine, elementLines(engine));
  loadGroundShape(engine, elementLines(engine));
}

void ProjectRunWorld::initialiseObjects(Engine& engine) {
  ElementInitOptions options;
  options.running = true;
  options.displayMode = engine.platform->settings.displayMode;
  options.randomBetween = [&engine](int32_t low, int32_t high) {
    return randomNumber(engine.random, engine.memory.base(Arena::RandomPool), low, high);
  };
  options.applyBrainParameters = [&engine](int32_t element, ElementRecord& record) {
    applyElementParameters(engine.memory, engine.strings, engine.session->project.line(element), record);
  };
  options.warn = logSink(engine);
  options.displayMode = engine.platform->settings.displayMode;
  initElements(engine.memory, engine.strings, elementLines(engine), options);
  buildRunScene(engine);
  fillRemainingRecords(engine.memory, engine.session->project.elementCount());
  // Starts the world from the project's last element.
  startWorld(*engine.world, engine.session->project.lastElement);
  resetRace(engine.memory, engine.world->race);
  keepUnscaledBoxes(*engine.world, elementTable(engine.memory));
  loadElementSounds(engine);
  startCollisions(engine);
}

void ProjectRunWorld::buildRunScene(Engine& engine) {
  const ProjectState& project = engine.session->project;
  FramePresenter& presenter = engine.platform->presenter;
  std::string error;
  gfx::Renderer* renderer = nullptr;
  // Without a window, or when the device will not open, the renderer stays null and the scene is
  // built without one.
  if (presenter.window() != nullptr && presenter.openDevice(error)) renderer = presenter.renderer();
  SceneBuildInput input;
  input.elementCount = project.elementCount();
  input.usedSlots = usedSlots_;
  input.displayMode = engine.platform->settings.displayMode;
  input.filtering = engine.platform->settings.filtering;
  input.farClip = project.view.sceneDistance;
  input.fogStart = project.fogStart;
  input.fogEnd = project.fogEnd;
  input.colour = project.sceneColour;
  input.surfaceWidth = presenter.backWidth();
  input.surfaceHeight = presenter.backHeight();
  input.warn = logSink(engine);
  buildScene(*engine.scene, engine.memory, renderer, input);
  BackdropInput backdrop;
  backdrop.picture = project.backgroundImage;
  backdrop.repetitions = project.trailerNumber;
  backdrop.bandTop = project.view.hoodTop;
  backdrop.bandBottom = project.view.hoodBottom;
  backdrop.hoodType = project.view.hoodType;
  backdrop.errorPicture = engine.paths.baseDirectory->str() + "data/error.pcx";
  // Beyond the front clip (1 m at most) and, with its corners, before the back clip.
  backdrop.radius = std::clamp(static_cast<float>(project.view.sceneDistance) / 1.5f, 1.2f, 2.0f);
  backdrop.warn = input.warn;
  buildBackdrop(*engine.scene, backdrop);
  setMeshBoxes(*engine.scene, engine.memory, input.elementCount);
  // Frames show only the elements that are drawn, from before the first frame on, so that a
  // pick in the first steps finds nothing that is off or hidden.
  updateScene(*engine.scene, engine.memory, input.elementCount);
}

// The debug line a brain asks for is drawn by the 2D layers, over the scene.
void ProjectRunWorld::drawFrame(Engine& engine) { drawRunFrame(engine); }

void ProjectRunWorld::resetFrameRedraw(Engine& engine) {
  resetFrameCountdowns(engine, kFrameRedrawAfterStart, false);
}

void ProjectRunWorld::saveSettings(Engine& engine) {
  const ProjectState& project = engine.session->project;
  // The fog and scene colour are kept so that restoreSettings can put them back once the run is
  // over.
  savedFog_ = {project.fogStart, project.fogEnd, project.sceneColour};
  EditorSettings& settings = engine.session->settings;
  savedRunPipelineValue_ = settings.runPipelineValue;
  // The run forces the pipeline value to 1; restoreSettings writes back whatever saveSettings last
  // stored, so the two calls go in pairs.
  settings.runPipelineValue = 1;
}

// Restores the editor's pipeline value and the project's fog and colour from the values
// saveSettings took.
void ProjectRunWorld::restoreSettings(Engine& engine) {
  engine.session->settings.runPipelineValue = savedRunPipelineValue_;
  ProjectState& project = engine.session->project;
  project.fogStart = savedFog_.start;
  project.fogEnd = savedFog_.end;
  project.sceneColour = savedFog_.colour;
}

void ProjectRunWorld::compileBrains(Engine& engine) {
  ValueBoxWarnings warnings(engine.platform->dialogs);
  std::string base = engine.paths.baseDirectory->str();
  CompileAllOptions options;
  options.baseDirectory = base;
  options.editorPass = editorPass_;
  options.stringStack = &engine.strings.stack;
  options.warnings = &warnings;
  options.showError = [&engine](std::string_view text) {
    editorMessageBox(engine, std::string(text), " OK ", "");
  };
  std::vector<BrainElement> elements =
      brainElementsOfLines(engine.strings, elementLines(engine), engine.session->project.elementCount());
  // The brains compile into the pool from the position loadData left it at.
  compileAllBrains(*engine.brain, engine.memory, pool_, elements, options);
  // Each compilation sets the tick counter back to 0, and the pick request follows whether the
  // brains use visual picking.
  engine.world->tick.counter = 0;
  engine.world->tick.pickRequest = engine.brain->visualPicking;
  BrainRunContext& context = engine.brain->runContext;
  context.engine = &engine;
  context.memory = &engine.memory;
  context.handlers = &handlerTable();
  context.errors = &errors_;
  // The context is filled only after compilation; worldStep reads its memory pointer as proof that
  // this has happened.
  context.backEdgeBudget = kDefaultBackEdgeBudget;
}

void ProjectRunWorld::worldStep(Engine& engine) {
  // A null memory pointer means compileBrains has not run, or tearDownScene has cleared the
  // context since.
  if (engine.brain->runContext.memory == nullptr) {
    noteMissing(engine, "The world step without compiled brains");
    return;
  }
  RunTickHooks hooks(engine);
  WorldState& world = *engine.world;
  startTextList(engine);
  tick(elementTable(engine.memory), world.lastElement, world.tick, hooks);
  advancePartAnimations(*engine.scene, engine.memory, engine.session->project.elementCount());
  placeElementSounds(engine);
  // A background video's sound is fed to the device every frame, not only when a brain asks
  // how far the video is.
  backgroundVideoPlaying(engine);
}

void ProjectRunWorld::raceUpdate(Engine& engine) { updateRace(engine.memory, engine.world->race); }

void ProjectRunWorld::startSounds(Engine& engine) { startElementSounds(engine); }

void ProjectRunWorld::proximityPairs(Engine& engine) { runCollisionPass(engine); }

void ProjectRunWorld::tearDownScene(Engine& engine) {
  // The context is cleared first, so that no brain reaches the error boxes or the scene while they
  // are torn down.
  engine.brain->runContext = {};
  releaseElementSounds(engine);
  clearLayers2d(engine);
  quarn::tearDownScene(*engine.scene);
}

}  // namespace quarn
