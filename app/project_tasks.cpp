/*
 * Adapts the engine to the project and editor-settings loaders: each task takes the session from
 * engine.session, gathers what the loader needs (folders, a log sink, a progress box, a scrambling
 * callback), calls it, and turns an unusual or failed result into a log warning. projectContext
 * also writes the program folder into session.baseDirectory before copying it into the context, so
 * that field is refreshed each time a context is built.
 */
#include "app/project_tasks.h"

#include "core/engine.h"
#include "core/scramble.h"
#include "editor/editor_messages.h"
#include "project/project_file.h"
#include "project/project_session.h"

namespace quarn {

namespace {

WarningSink logSink(Engine& engine) {
  // The sink captures the engine by reference, so it must not be called once the engine is gone.
  return [&engine](std::string_view text) { engine.log.warn(text); };
}

std::string dataDirectory(const Engine& engine) { return engine.paths.dataDirectory->str(); }

}  // namespace

ProjectContext projectContext(Engine& engine) {
  ProjectSession& session = *engine.session;
  session.baseDirectory = engine.paths.baseDirectory->str();
  ProjectContext context;
  context.baseDirectory = session.baseDirectory;
  context.standAlone = engine.standAlone;
  // A game keeps the brains it extracts from its levels scrambled while they lie in its folder.
  context.scrambleInPlace = [&engine](std::string_view path) {
    // The path is copied into a string borrowed from the engine's string stack and scrambled onto
    // itself, with the same string as source and destination. The string is released before the
    // result is returned, which keeps the stack balanced.
    EngineString& file = engine.strings.stack.take();
    assign(file, path);
    bool done = scrambleFile(file, file, engine.noEncrypt);
    engine.strings.stack.release(file);
    return done;
  };
  context.warn = logSink(engine);
  context.showProgress = [&engine](std::string_view text) {
    editorMessageBox(engine, std::string(text), "", "");
  };
  return context;
}

void loadEditorSettingsForTask(Engine& engine) {
  ProjectSession& session = *engine.session;
  LoadEditorSettings(session.settings, session.paths, dataDirectory(engine),
                     engine.paths.baseDirectory->str(), logSink(engine));
}

void saveEditorSettingsForTask(Engine& engine) {
  ProjectSession& session = *engine.session;
  // The last argument is true only when the engine is not stand-alone, i.e. in an editor run.
  if (!SaveEditorSettings(session.settings, session.paths, dataDirectory(engine),
                          engine.paths.baseDirectory->str(), logSink(engine), !engine.standAlone))
    engine.log.warn("Couldn't write the editor settings in " + dataDirectory(engine));
}

void loadProjectForTask(Engine& engine) {
  ProjectSession& session = *engine.session;
  ProjectContext context = projectContext(engine);
  ProjectLoad result =
      LoadProject(engine.memory, engine.strings, session.project, context, session.projectPath);
  // Only NewProject and Unreadable are reported; any other result passes without a message.
  if (result == ProjectLoad::NewProject)
    engine.log.warn("No project at " + session.projectPath + "; starting a new one with the default camera");
  else if (result == ProjectLoad::Unreadable)
    engine.log.warn("The project " + session.projectPath + " could not be read; starting a new one");
}

void saveProjectForTask(Engine& engine) {
  ProjectSession& session = *engine.session;
  ProjectContext context = projectContext(engine);
  if (!SaveProject(engine.memory, engine.strings, session.project, context, session.projectPath))
    engine.log.warn("Couldn't save the project " + session.projectPath + "; the previous file is kept");
}

}  // namespace quarn
