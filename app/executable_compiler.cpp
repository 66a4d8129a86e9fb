/*
 * Builds the stand-alone game folder from the switched-on entries of the working multi-project
 * list. compileExecutable makes one Compilation, whose run asks for confirmation, empties the
 * folder, then passes each switched-on entry up to the last one to compileLevel, which loads the
 * project, compiles its brains, copies every aspect and sound file in through copyElementFile and
 * saves the level. Every failed copy lands in failedWrites_, either through copy or through the
 * sink's failed callback, and run reports them together at the end. levels_ gathers a checksum per
 * saved level for the checksum file, and copyTail then adds the programs, data files, multilev.ini
 * and list images.
 */
#include "app/executable_compiler.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "app/project_run_world.h"
#include "app/project_tasks.h"
#include "brain/backends/brain_runtime.h"
#include "core/engine.h"
#include "core/file_bytes.h"
#include "core/staged_file.h"
#include "editor/editor_messages.h"
#include "project/copy_program.h"
#include "project/game_files.h"
#include "project/level_integrity.h"
#include "project/multi_project_list.h"
#include "project/project_file.h"
#include "project/project_session.h"
#include "world/element_line.h"

namespace quarn {

namespace {

// Data files the game reads from its own folder. The run font (font8.fnt) is among them: a
// game draws its texts with it.
constexpr const char* kDataFiles[] = {"resume_.bmp", "end_.bmp",  "atan.bin",     "font.fnt", "font8.fnt",
                                      "random.bin",  "sinus.bin", "sinusbig.bin", "hood0a.x", "hood1a.x",
                                      "hood2a.x",    "hood3a.x",  "hood4a.x",     "hood0b.x", "hood1b.x",
                                      "hood2b.x",    "hood3b.x",  "hood4b.x"};
// Copied from the program folder when present.
constexpr const char* kFolderFiles[] = {"config.ini", "noencrypt.txt"};
// The outside settings program that edits config.ini, copied beside the game when the program
// folder holds it.
constexpr const char* kSettingsProgram = "config";
// The launcher's texts and the game's readme, from the data folder when present.
constexpr const char* kLauncherTexts[] = {"readme.txt", "notice.txt", "order.txt"};

// Network features: a shared list, or a synchronisation field with bits beyond the local ones.
constexpr int32_t kLocalSyncBits = 0xCC;

// The base folder carries a trailing "/", so file names are appended to it directly.
std::string base(const Engine& engine) { return engine.paths.baseDirectory->str(); }

// Only ASCII A to Z change, so "Data/Car.X" becomes "data/car.x"; every other byte stays as it is.
std::string lowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// lstat does not follow a link, so a link whose target is gone still counts as existing.
bool pathExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Pads to at least three digits: 7 gives "007", 42 gives "042", and 1000 stays "1000".
std::string threeDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", n);
  return text;
}

// Cuts at the last dot, so "level1.prj" gives "level1"; a name with no dot comes back whole.
std::string withoutExtension(const std::string& name) {
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Empties the game folder: its files and links go (a link is removed itself, never followed),
// its sub-folders stay. The folder must be a real folder, not a link to one elsewhere: it is
// opened without following a link and emptied through that handle, so that nothing outside it
// is reached even if its name is changed into a link meanwhile. Empty answer when it is done,
// else what went wrong.
std::string emptyGameFolder(const std::string& folder) {
  // The folder name ends in "/"; dropping it makes lstat and open look at the entry itself, so a
  // link put in its place is seen as a link.
  std::string path = folder.substr(0, folder.size() - 1);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    // A folder that does not exist yet is made with mode 0755 and, being new, needs no emptying.
    if (errno == ENOENT && mkdir(path.c_str(), 0755) == 0) return {};
    return path + " cannot be made (" + std::strerror(errno) + ")";
  }
  // Under lstat a link to a folder is not S_ISDIR, so it is refused here.
  if (!S_ISDIR(st.st_mode)) return path + " is not a folder";
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return path + " cannot be read (" + std::strerror(errno) + ")";
  DIR* dir = fdopendir(fd);
  if (!dir) {
    // errno is kept before close can change it.
    int error = errno;
    close(fd);
    return path + " cannot be read (" + std::strerror(error) + ")";
  }
  std::string problem;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat est {};
    // Entries that cannot be examined are passed over without a report, and sub-folders are passed
    // over so they stay.
    if (fstatat(fd, name.c_str(), &est, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(est.st_mode)) continue;
    // Only the first failure is kept for the answer, but the loop goes on deleting the rest.
    if (unlinkat(fd, name.c_str(), 0) != 0 && problem.empty())
      problem = folder + name + " cannot be deleted (" + std::strerror(errno) + ")";
  }
  closedir(dir);  // closes fd too
  return problem;
}

class Compilation {
 public:
  // The failed callback records the target, so failures inside copyVisual and copyTextures join
  // the same report as direct copies. The lambda captures this, so the object is built and run in
  // a single expression in compileExecutable.
  explicit Compilation(Engine& engine)
      : engine_(engine), base_(base(engine)), folder_(base_ + kGameFolderName) {
    sink_.wrote = [](const std::string&) {};
    sink_.failed = [this](const std::string& target) { failedWrites_.push_back(target); };
  }

  CompileOutcome run();

 private:
  bool compileLevel(int index, const std::string& entry);
  void copyElementFile(std::string& field);
  void copyModel(const std::string& path);
  void copyExecutable(const std::string& source, const std::string& target);
  void copyTail();
  void message(const std::string& text) { editorMessageBox(engine_, text, " OK ", ""); }
  void progress(const std::string& text) { editorMessageBox(engine_, text, "", ""); }
  // A false result from a copy helper becomes a recorded failure for target; true records nothing.
  void copy(bool ok, const std::string& target) {
    if (!ok) failedWrites_.push_back(target);
  }

  Engine& engine_;
  std::string base_;
  std::string folder_;
  MultiProjectList list_;
  GameFileSink sink_;
  std::vector<std::string> failedWrites_;
  bool network_ = false;
  // Shared by every level, so each missing path is logged once for the whole compilation.
  std::set<std::string> warnedMissing_;
  std::vector<LevelChecksum> levels_;
};

CompileOutcome Compilation::run() {
  // Any answer but CONTINUE ends the compilation before anything on disk is touched.
  if (editorMessageBox(engine_, "Executable compilation. Please confirm:", " CONTINUE ", " ABORT ") != 1)
    return CompileOutcome::Aborted;
  if (std::string problem = emptyGameFolder(folder_); !problem.empty()) {
    message("The game folder could not be emptied:|" + problem + "|Nothing was compiled.");
    return CompileOutcome::FolderRefused;
  }
  // An unreadable list only gives a warning, and the compilation goes on with the default list.
  if (loadList(list_, "", base_) == ListRead::Unreadable)
    engine_.log.warn("The working list " + workingListPath(base_) +
                     " cannot be read; the default list is used");
  // last is the highest switched-on index, where the loop below stops; with none switched on,
  // NothingToDo comes after the folder has already been emptied.
  int last = -1;
  for (int i = 0; i < kListEntries; ++i)
    if (entrySwitchedOn(list_.entries[i])) last = i;
  if (last < 0) return CompileOutcome::NothingToDo;

  int compiled = 0;
  for (int i = 0; i <= last; ++i) {
    if (!entrySwitchedOn(list_.entries[i])) continue;
    if (compileLevel(i, list_.entries[i])) ++compiled;
    progress("");
    progress("Looking for next project to compile, please wait...");
  }
  progress("");
  // Written once all levels are done; it lists only the levels whose saved copy could be read
  // back.
  copy(replaceFile(folder_ + kLevelChecksumFile, levelChecksumsText(levels_)), folder_ + kLevelChecksumFile);
  // netmode.ini holds nothing but a line break.
  if (network_) copy(replaceFile(folder_ + "netmode.ini", "\r\n"), folder_ + "netmode.ini");
  copyTail();

  // Write failures take precedence over the count of compiled levels; only the first target is
  // named, so three failures show it followed by "and 2 more files".
  if (!failedWrites_.empty()) {
    message(
        "The game folder 'quarn/quarnexe/' could not be written completely:|" + failedWrites_.front() +
        (failedWrites_.size() > 1 ? "|and " + std::to_string(failedWrites_.size() - 1) + " more files" : "") +
        "|The game in it is not complete.");
    return CompileOutcome::WriteFailed;
  }
  // Every entry was left out, each with its own message.
  if (compiled == 0) {
    message("No level could be compiled: the game folder holds no game.");
    return CompileOutcome::WriteFailed;
  }
  message(
      "The stand-alone version of the multi-project is in 'quarn/quarnexe/' folder now"
      "|You can port it to other PCs by porting the 'quarnexe' folder and its content"
      "|You can run the project by executing the quarnexe file"
      "|You can freely rename the ported 'quarnexe' folder and the 'quarnexe' file");
  return CompileOutcome::Compiled;
}

bool Compilation::compileLevel(int index, const std::string& entry) {
  ProjectSession& session = *engine_.session;
  std::string projectPath = listField(entry, list_field::kProject);
  // The level number is 1-based: list index 0 gives "001" and the file level001.prj.
  std::string level = threeDigits(index + 1);
  std::string projectName = withoutExtension(fileNameOf(projectPath));
  session.projectPath = projectPath;
  ProjectContext context = projectContext(engine_);
  ProjectLoad loaded = LoadProject(engine_.memory, engine_.strings, session.project, context, projectPath);
  if (loaded != ProjectLoad::Loaded) {
    // NewProject with the file absent reads "does not exist"; every other result but Loaded reads
    // "cannot be read".
    message("The project '" + projectPath + "' of level " + level +
            (loaded == ProjectLoad::NewProject && !pathExists(projectPath) ? " does not exist"
                                                                           : " cannot be read") +
            ":|the level is left out of the game.");
    return false;
  }
  {
    // The world lives in its own block, so its scene is torn down and the world is gone before the
    // brain result is read and the project is changed and saved.
    ProjectRunWorld world(engine_);
    world.loadData(engine_);
    world.compileBrains(engine_);
    world.tearDownScene(engine_);
  }
  if (engine_.brain->brainError) {
    message("The brains of '" + projectName + "' (level " + level +
            ") do not compile:|the level is left out of the game.");
    return false;
  }
  progress("Compilation in progress... " + projectName);

  ProjectState& project = session.project;
  StringState& st = engine_.strings;
  for (int32_t e = 0; e < project.elementCount(); ++e) {
    EngineString& line = project.line(e);
    // Each non-empty aspect or sound field is rewritten to name its copy, so the saved level
    // refers only to "./" names inside the game folder.
    for (int32_t field : {line_field::kAspect, line_field::kSound}) {
      std::string value = lineFieldText(st, line, field);
      if (value.empty()) continue;
      copyElementFile(value);
      setLineField(st, line, field, value);
    }
    std::string sync = lineFieldText(st, line, line_field::kNetSync);
    // The sync field is read as a decimal number: 0x44 stays within the local bits, while 0x01 or
    // 0x100 makes the game a network one.
    if ((std::strtol(sync.c_str(), nullptr, 10) & ~kLocalSyncBits) != 0) network_ = true;
  }
  if (!project.sharedList.empty()) network_ = true;
  // The field is rewritten even when the image is absent and nothing is copied.
  if (!project.backgroundImage.empty()) {
    std::string path = lowerCase(absolutePath(project.backgroundImage, base_));
    std::string name = hashedFileName(path);
    if (fileIsPresent(path)) copy(scrambleCopy(path, folder_ + name, engine_.noEncrypt), folder_ + name);
    project.backgroundImage = "./" + name;
  }

  std::string target = folder_ + "level" + level + ".prj";
  // A failed save leaves the level out, though the files already copied for it stay in the folder.
  if (!SaveProject(engine_.memory, st, project, context, target)) {
    failedWrites_.push_back(target);
    return false;
  }
  // The saved level is scrambled in place, source and target being one path.
  copy(scrambleCopy(target, target, engine_.noEncrypt), target);
  std::string stored;
  // The checksum is of the scrambled bytes as stored, read up to 64 MiB; a level that cannot be
  // read back gets no checksum entry.
  if (readFileBytes(target, size_t{64} << 20, stored) == FileRead::Ok)
    levels_.push_back({fileNameOf(target), levelCrc(stored)});
  // The project's own collision file is found by swapping the last three characters, so
  // "maps/a.prj" gives "maps/a.col"; it is copied plain. A path shorter than three characters
  // gives an empty name.
  std::string ownCol = projectPath.size() >= 3 ? projectPath.substr(0, projectPath.size() - 3) + "col" : "";
  std::string targetCol = target.substr(0, target.size() - 3) + "col";
  if (fileIsPresent(ownCol)) copy(plainCopy(ownCol, targetCol), targetCol);
  return true;
}

// One aspect or sound field: the file goes in under its hash name (an .x model under its own),
// and the field names the copy.
void Compilation::copyElementFile(std::string& field) {
  // Resolved against the base and lowered before any lookup, so hash names and warnings are of the
  // lower-case absolute path.
  std::string path = lowerCase(absolutePath(field, base_));
  bool noEncrypt = engine_.noEncrypt;
  // A model keeps its own file name, and its frames stem_002.x onwards are copied up to the first
  // missing number: car.x with car_002.x and car_003.x beside it gives three models.
  if (path.ends_with(".x")) {
    if (!fileIsPresent(path)) {
      // A missing model and no default: nothing to copy, which is no failed write.
      std::string fallback = base_ + "xvisuals/default_.x";
      if (!fileIsPresent(fallback)) {
        if (warnedMissing_.insert(path).second)
          engine_.log.warn("Neither " + path + " nor its default " + fallback +
                           " exists; the game goes without it");
        // With nothing copied, the field still names the missing model's file.
        field = "./" + fileNameOf(path);
        return;
      }
      // The default replaces the path, so the field ends up naming default_.x.
      path = fallback;
    }
    copyModel(path);
    std::string stem = path.substr(0, path.size() - 2);
    for (int n = 2; n <= 999; ++n) {
      std::string frame = stem + "_" + threeDigits(n) + ".x";
      if (!fileIsPresent(frame)) break;
      copyModel(frame);
    }
    field = "./" + fileNameOf(path);
    return;
  }
  std::string name = hashedFileName(path);
  // "null_.wav" names silence rather than a file: a missing one is not missing anything.
  if (name == "null_.wav" && !fileIsPresent(path)) {
    field = "./" + name;
    return;
  }
  std::string source = path;
  // A missing .v3d falls back to visuals/default_.v3d and other kinds to defaultOfFolder; the copy
  // is still stored under the hash name of the original path.
  if (!fileIsPresent(source))
    source = path.ends_with("v3d") ? base_ + "visuals/default_.v3d" : defaultOfFolder(path);
  // Nothing is copied and no failed write is counted, yet the field below still names the hash
  // name.
  if (!fileIsPresent(source)) {
    if (warnedMissing_.insert(path).second)
      engine_.log.warn("Neither " + path + " nor its default " + source +
                       " exists; the game goes without it");
  } else if (source.ends_with("v3d")) {
    // copyVisual reports its own failures through sink_; a false answer records the main target as
    // well.
    if (!copyVisual(source, folder_ + name, base_, noEncrypt, sink_)) copy(false, folder_ + name);
  } else {
    copy(scrambleCopy(source, folder_ + name, noEncrypt), folder_ + name);
    // Companions replace the last three characters with 002 up to 999, so snd.wav looks for
    // snd.002 and snd.003 until the first one missing; the copies take the stem of the hash name.
    std::string stem = source.substr(0, source.size() - 3);
    std::string targetStem = (folder_ + name).substr(0, folder_.size() + name.size() - 3);
    for (int n = 2; n <= 999; ++n) {
      std::string companion = stem + threeDigits(n);
      if (!fileIsPresent(companion)) break;
      copy(scrambleCopy(companion, targetStem + threeDigits(n), noEncrypt), targetStem + threeDigits(n));
    }
  }
  field = "./" + name;
}

// A program that the game folder carries as it is, when the source is there.
void Compilation::copyExecutable(const std::string& source, const std::string& target) {
  if (!fileIsPresent(source)) return;
  // chmod runs only after a successful copy, and a failure of either records the target.
  copy(plainCopy(source, target) && chmod(target.c_str(), 0755) == 0, target);
}

void Compilation::copyModel(const std::string& path) {
  std::string target = folder_ + fileNameOf(path);
  copy(scrambleCopy(path, target, engine_.noEncrypt), target);
  // Texture failures reach failedWrites_ through the sink.
  copyTextures(path, folder_, engine_.noEncrypt, sink_);
}

void Compilation::copyTail() {
  std::string runtime = base_ + kRuntimeFolderName;
  std::string title = engine_.session->paths.lines[current_path::kGameTitle];
  // A missing game program gives a message but is no failed write, so run can still answer
  // Compiled.
  switch (copyProgram(runtime + kGameProgramName, folder_ + kGameProgramName, title)) {
    case ProgramCopy::Copied:
      break;
    case ProgramCopy::SourceMissing:
      message("The game program " + runtime + kGameProgramName +
              " is missing:|the game folder cannot be played.");
      break;
    case ProgramCopy::WriteFailed:
      failedWrites_.push_back(folder_ + kGameProgramName);
      break;
  }
  std::string data = engine_.paths.dataDirectory->str();
  for (const char* name : kDataFiles)
    if (fileIsPresent(data + name)) copy(plainCopy(data + name, folder_ + name), folder_ + name);
  // The game's own skin; the editor's when the studio has none for games.
  std::string skin = fileIsPresent(data + "panels2.pcx") ? data + "panels2.pcx" : data + "panels.pcx";
  copy(plainCopy(skin, folder_ + "panels.pcx"), folder_ + "panels.pcx");
  // These come from the base folder, not the data folder.
  for (const char* name : kFolderFiles)
    if (fileIsPresent(base_ + name)) copy(plainCopy(base_ + name, folder_ + name), folder_ + name);
  copyExecutable(base_ + kSettingsProgram, folder_ + kSettingsProgram);
  for (const char* name : kLauncherTexts)
    if (fileIsPresent(data + name)) copy(plainCopy(data + name, folder_ + name), folder_ + name);
  copyExecutable(runtime + kLauncherName, folder_ + kLauncherName);

  // The list is read again, its result unchecked, and multilev.ini is written from it.
  loadList(list_, "", base_);
  copy(replaceFile(folder_ + "multilev.ini", gameLevelsText(list_)), folder_ + "multilev.ini");
  for (const std::string& entry : list_.entries) {
    if (!entrySwitchedOn(entry)) continue;
    for (int field : {list_field::kLoadingImage, list_field::kCompleteImage}) {
      std::string path = listField(entry, field);
      if (path.empty() || !fileIsPresent(path)) continue;
      copy(scrambleCopy(path, folder_ + fileNameOf(path), engine_.noEncrypt), folder_ + fileNameOf(path));
      // The video is the image path with its last four characters replaced, so load.bmp looks for
      // load.avi; it is copied plain.
      std::string video = path.size() >= 4 ? path.substr(0, path.size() - 4) + ".avi" : "";
      if (!video.empty() && fileIsPresent(video))
        copy(plainCopy(video, folder_ + fileNameOf(video)), folder_ + fileNameOf(video));
    }
  }
  // Asked even when earlier copies failed; with YES and no module present, nothing is copied and
  // nothing is reported.
  if (editorMessageBox(engine_, "Do you want to include Screen Saver installation module (quarnexe.scr)?",
                       " YES ", " NO ") == 1) {
    std::string module = base_ + "data/ssmod.bin";
    if (fileIsPresent(module)) copy(plainCopy(module, folder_ + "quarnexe.scr"), folder_ + "quarnexe.scr");
  }
}

}  // namespace

// The Compilation lives only for this one call.
CompileOutcome compileExecutable(Engine& engine) { return Compilation(engine).run(); }

}  // namespace quarn
