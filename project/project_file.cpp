#include "project/project_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "project/collision_file.h"
#include "project/file_text.h"
#include "core/staged_file.h"
#include "project/working_brains.h"
#include "world/element_line.h"

namespace quarn {

namespace {

constexpr size_t kMaxProjectBytes = size_t{64} << 20;
constexpr size_t kMaxBrainBytes = size_t{16} << 20;
constexpr std::string_view kBrainSectionStart = "@0\r\n";

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

// "\" becomes "/" and "./" the program folder, as for every path read from a project.
std::string absolutePaths(std::string_view text, std::string_view base) {
  std::string s(text);
  replaceAll(s, "\\", "/");
  replaceAll(s, "./", base);
  return s;
}

std::string relativePaths(std::string_view text, std::string_view base) {
  std::string s(text);
  replaceAll(s, base, "./");
  return s;
}

// Copies text into a line string, cutting what does not fit and saying so.
void storeLine(EngineString& line, std::string_view text, const ProjectContext& ctx, std::string_view what) {
  if (text.size() > static_cast<size_t>(kEngineStringCapacity)) {
    warnTo(ctx.warn,
           std::string(what) + " is " + std::to_string(text.size()) + " characters long; cut to 2044");
  }
  assign(line, text);
}

void setNewProject(const EngineMemory& memory, ProjectState& project, const ProjectContext& ctx) {
  std::memset(memory.base(Arena::CollisionChannels), 0, arenaCapacity(Arena::CollisionChannels));
  assign(project.line(0), defaultCameraLine(ctx.baseDirectory));
  project.lastElement = 0;
  project.headerText.clear();
  project.backgroundImage.clear();
  project.trailerNumber = 1;
  project.sharedList.clear();
  project.view = ProjectViewSettings{};
}

void setBrainField(StringState& st, ProjectState& project, int32_t element, const std::string& path,
                   const ProjectContext& ctx) {
  if (!setLineField(st, project.line(element), line_field::kBrain, path)) {
    warnTo(ctx.warn, "element " + std::to_string(element) + ": line too long to name its working brain file");
  }
}

// Step through the brain section: at `cursor` stands the marker line of the next element.
// Answers the brain's bytes and moves the cursor to the next marker (npos after the last).
std::string_view nextBrain(std::string_view data, size_t& cursor) {
  size_t markerEnd = data.find("\r\n", cursor);
  size_t start = markerEnd == std::string_view::npos ? data.size() : markerEnd + 2;
  size_t end;
  if (start < data.size() && data[start] == '@') {
    end = start;  // an empty brain: the next marker follows at once
    cursor = start;
  } else {
    end = data.find("\r\n@", start);
    cursor = end == std::string_view::npos ? std::string_view::npos : end + 2;
    if (end == std::string_view::npos) end = data.size();
  }
  return data.substr(start, end - start);
}

// brainSources: field 4 of every element as the file had it, whole even where the line was cut.
void extractBrains(StringState& st, ProjectState& project, const ProjectContext& ctx, std::string_view data,
                   const std::vector<std::string>& brainSources) {
  size_t cursor = data.find(kBrainSectionStart);
  bool sectionMissingReported = false;
  for (int32_t e = 0; e <= project.lastElement; ++e) {
    std::string working = NextWorkingBrainPath(project, ctx);
    const std::string& source = brainSources[static_cast<size_t>(e)];
    if (source == "-") {
      if (cursor == std::string_view::npos) {
        if (!sectionMissingReported) {
          warnTo(ctx.warn, "project has no brain section for element " + std::to_string(e) +
                               " onwards; those elements have no brain file");
          sectionMissingReported = true;
        }
      } else {
        std::string marker = "@" + std::to_string(e);
        std::string_view at = data.substr(cursor, data.find("\r\n", cursor) - cursor);
        if (at != marker) {
          warnTo(ctx.warn, "brain section: \"" + std::string(at.substr(0, 40)) + "\" found where \"" +
                               marker + "\" was expected; brains are taken in order");
        }
        std::string_view brain = nextBrain(data, cursor);
        if (!replaceFile(working, brain)) {
          warnTo(ctx.warn, "cannot write working brain file " + working);
        } else if (ctx.standAlone) {
          if (!ctx.scrambleInPlace) {
            warnTo(ctx.warn,
                   "brain scrambling for stand-alone games is not built yet; " + working + " left plain");
          } else if (!ctx.scrambleInPlace(working)) {
            warnTo(ctx.warn, "cannot scramble working brain file " + working);
          }
        }
      }
    } else {
      std::string bytes;
      FileRead r = readFileBytes(source, kMaxBrainBytes, bytes);
      if (r != FileRead::Ok) {
        warnTo(ctx.warn, "element " + std::to_string(e) + ": brain file " + source + " cannot be read");
      } else if (!replaceFile(working, bytes)) {
        warnTo(ctx.warn, "cannot write working brain file " + working);
      }
    }
    setBrainField(st, project, e, working, ctx);
  }
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The text of a project file for elements first..last.
std::string projectText(StringState& st, const ProjectState& project, const ProjectContext& ctx,
                        std::string_view header, int32_t first, int32_t last, bool withTrailer) {
  std::string out;
  out += ";";
  out += header;
  out += "\r\n";
  out += std::to_string(last - first + 1);
  out += "\r\n";
  EngineString& line = st.stack.take();
  for (int32_t e = first; e <= last; ++e) {
    assign(line, project.line(e));
    setLineField(st, line, line_field::kBrain, "-");
    out += relativePaths(line.view(), ctx.baseDirectory);
    out += "\r\n";
  }
  if (withTrailer) {
    out += relativePaths(project.backgroundImage, ctx.baseDirectory);
    out += "|";
    out += std::to_string(project.trailerNumber);
    out += "|";
    out += project.sharedList;
    out += "\r\n";
  }
  for (int32_t e = first; e <= last; ++e) {
    out += "@";
    out += std::to_string(e - first);
    out += "\r\n";
    std::string brainPath = lineFieldText(st, project.line(e), line_field::kBrain);
    std::string bytes;
    FileRead r = readFileBytes(brainPath, kMaxBrainBytes, bytes);
    if (r != FileRead::Ok) {
      if (brainPath != "-") {
        warnTo(ctx.warn,
               "element " + std::to_string(e) + ": brain file " + brainPath + " cannot be read; saved empty");
      }
      continue;
    }
    for (std::string_view l : splitLines(bytes).lines) {
      if (!l.empty() && l[0] == '@') {
        warnTo(ctx.warn,
               "element " + std::to_string(e) +
                   ": a brain line starts with \"@\" and will read back as the start of another brain");
      }
      out += l;
      out += "\r\n";
    }
  }
  st.stack.release(line);
  return out;
}

}  // namespace

void copyBrainSources(StringState& st, ProjectState& project, const ProjectContext& ctx) {
  for (int32_t e = 0; e <= project.lastElement; ++e) {
    std::string source = lineFieldText(st, project.line(e), line_field::kBrain);
    if (!endsWith(source, ".brn")) continue;
    std::string working = NextWorkingBrainPath(project, ctx);
    std::string bytes;
    if (readFileBytes(source, kMaxBrainBytes, bytes) == FileRead::Ok) {
      if (!replaceFile(working, bytes)) warnTo(ctx.warn, "cannot write working brain file " + working);
    } else {
      warnTo(ctx.warn, "element " + std::to_string(e) + ": brain file " + source + " cannot be read");
    }
    setBrainField(st, project, e, working, ctx);
  }
}

ProjectLoad LoadProject(const EngineMemory& memory, StringState& st, ProjectState& project,
                        const ProjectContext& ctx, std::string_view path) {
  std::string data;
  FileRead r = readFileBytes(path, kMaxProjectBytes, data);
  if (r != FileRead::Ok) {
    if (r != FileRead::Missing) {
      warnTo(ctx.warn, "project " + std::string(path) +
                           (r == FileRead::TooLarge ? " is too large" : " cannot be read") +
                           "; a new project is used");
    }
    setNewProject(memory, project, ctx);
    copyBrainSources(st, project, ctx);
    return r == FileRead::Missing ? ProjectLoad::NewProject : ProjectLoad::Unreadable;
  }
  if (!ctx.standAlone && ctx.showProgress) ctx.showProgress("Loading data, please wait...");

  SplitText split = splitLines(data);
  if (split.foreignLineEnds) {
    warnTo(ctx.warn, "project " + std::string(path) + " has LF-only or CR-only line ends; read as CR LF");
    data = joinCrLf(split.lines);
    split = splitLines(data);
  }
  const std::vector<std::string_view>& lines = split.lines;

  size_t i = 0;
  project.headerText.clear();
  while (i < lines.size() && !lines[i].empty() && lines[i][0] == ';')
    project.headerText = lines[i++].substr(1);
  ++i;  // the element count: written for people, not trusted

  int32_t count = 0;
  int32_t skipped = 0;
  std::vector<std::string> brainSources;
  for (; i < lines.size(); ++i) {
    std::string_view raw = lines[i];
    if (subField(raw, line_field::kKind, '|').empty()) break;
    if (count == kElementCount) {
      ++skipped;
      continue;
    }
    std::string text = absolutePaths(raw, ctx.baseDirectory);
    brainSources.push_back(subField(text, line_field::kBrain, '|'));
    storeLine(project.line(count), text, ctx, "element line " + std::to_string(count));
    ++count;
  }
  if (skipped > 0) {
    warnTo(ctx.warn,
           "project holds more than 256 elements; " + std::to_string(skipped) + " element lines skipped");
  }

  project.backgroundImage.clear();
  project.trailerNumber = 1;
  project.sharedList.clear();
  // A file written without a trailer goes straight on to its brain section.
  if (i < lines.size() && lines[i] != "@0") {
    std::string trailer = absolutePaths(lines[i], ctx.baseDirectory);
    project.backgroundImage = subField(trailer, 1, '|');
    std::string number = subField(trailer, 2, '|');
    if (!isNumericText(number))
      warnTo(ctx.warn, "project trailer: number \"" + number + "\" is not a number; 1 used");
    project.trailerNumber = recordValueOfText(number, FieldUnit::Integer);
    if (project.trailerNumber == 0) project.trailerNumber = 1;
    project.sharedList = subField(trailer, 3, '|');
  }

  if (count == 0) {
    warnTo(ctx.warn, "project " + std::string(path) + " holds no element lines; a new project is used");
    setNewProject(memory, project, ctx);
  } else {
    project.lastElement = count - 1;
    extractBrains(st, project, ctx, data, brainSources);
  }

  project.fogStart = 10240;
  project.fogEnd = 15360;
  project.sceneColour = 0xFF000000;
  readCollisionFile(memory, collisionFilePath(path), project.view, ctx.warn);
  copyBrainSources(st, project, ctx);
  return ProjectLoad::Loaded;
}

bool SaveProject(const EngineMemory& memory, StringState& st, const ProjectState& project,
                 const ProjectContext& ctx, std::string_view path) {
  std::string text = projectText(st, project, ctx, project.headerText, 0, project.lastElement, true);
  std::string table = collisionFileBytes(memory, project.lastElement, project.view);
  StagedFile prj;
  StagedFile col;
  std::string colPath = collisionFilePath(path);
  if (!prj.write(path, text)) {
    warnTo(ctx.warn, "cannot write project " + std::string(path) + "; the previous file is kept");
    return false;
  }
  if (!col.write(colPath, table)) {
    warnTo(ctx.warn, "cannot write collision file " + colPath + "; the previous project files are kept");
    return false;
  }
  if (!prj.commit() || !col.commit()) {
    warnTo(ctx.warn, "cannot put project " + std::string(path) + " in place");
    return false;
  }
  return true;
}

bool SaveElementRange(StringState& st, const ProjectState& project, const ProjectContext& ctx,
                      std::string_view path, std::string_view header, int32_t first, int32_t last) {
  if (first < 0 || last > project.lastElement || first > last) {
    warnTo(ctx.warn,
           "element range " + std::to_string(first) + ".." + std::to_string(last) + " is not in the project");
    return false;
  }
  if (!replaceFile(path, projectText(st, project, ctx, header, first, last, false))) {
    warnTo(ctx.warn, "cannot write " + std::string(path));
    return false;
  }
  return true;
}

}  // namespace quarn
