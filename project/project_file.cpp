#include "project/project_file.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/scratch_file.h"
#include "core/staged_file.h"
#include "project/brain_field_fit.h"
#include "project/collision_file.h"
#include "project/file_text.h"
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

// Stores element line `text` with `brainPath` in field 4. A line too long for an engine
// string loses part of its other text (saying which), never its brain nor its kind.
void storeLine(EngineString& line, std::string_view text, std::string_view brainPath, int32_t element,
               const ProjectContext& ctx) {
  std::vector<std::string> notes;
  std::optional<std::string> fitted =
      lineWithBrainPath(text, brainPath, static_cast<size_t>(kEngineStringCapacity), notes);
  std::string what = "element " + std::to_string(element);
  if (!fitted) {
    warnTo(ctx.warn, what + ": line too long to name its working brain file " + std::string(brainPath));
    assign(line, text);
    return;
  }
  for (const std::string& note : notes)
    warnTo(ctx.warn, what + ": line longer than 2044 characters with its brain path; " + note);
  assign(line, *fitted);
}

// Puts an element's brain into its working brain file, or, when the element has no brain to
// give (content absent), makes sure no working file stands there: a file left by an earlier
// run would otherwise be compiled, and saved into this project, as if it were its brain.
// Brains extracted from a game's project are scrambled like the rest of its data
// (`scramble`); a brain copied from a source file is not.
void writeWorkingBrain(ProjectState& project, const std::string& working,
                       std::optional<std::string_view> content, bool scramble, int32_t element,
                       const ProjectContext& ctx) {
  if (!content) {
    if (!removeScratchFile(working))
      warnTo(ctx.warn, "element " + std::to_string(element) +
                           ": cannot remove the stale working brain file " + working);
    return;
  }
  if (!writeScratchFile(working, *content)) {
    removeScratchFile(working);
    project.heldBrains[working] = std::string(*content);
    warnTo(ctx.warn, "cannot write working brain file " + working + "; the brain is kept for saving");
  } else if (scramble && ctx.standAlone && ctx.scrambleInPlace && !ctx.scrambleInPlace(working)) {
    warnTo(ctx.warn, "cannot scramble working brain file " + working);
  }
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
    if (end == std::string_view::npos) {
      // The last brain runs to the end of the file, whose final line end closes the brain's
      // last line just as the line end before a marker does for the others.
      end = data.size();
      if (end >= start + 2 && data.substr(end - 2) == "\r\n") end -= 2;
    }
  }
  return data.substr(start, end - start);
}

// texts: every element line as the file had it (paths made absolute), whole even where it is
// too long to keep; field 4 of each is where its brain comes from.
void extractBrains(ProjectState& project, const ProjectContext& ctx, std::string_view data,
                   const std::vector<std::string>& texts) {
  size_t cursor = data.find(kBrainSectionStart);
  bool sectionMissingReported = false;
  for (int32_t e = 0; e <= project.lastElement; ++e) {
    std::string working = NextWorkingBrainPath(project, ctx);
    const std::string& text = texts[static_cast<size_t>(e)];
    const std::string source = subField(text, line_field::kBrain, '|');
    std::optional<std::string_view> content;
    std::string bytes;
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
        content = nextBrain(data, cursor);
      }
    } else if (readFileBytes(source, kMaxBrainBytes, bytes) == FileRead::Ok) {
      content = bytes;
    } else {
      warnTo(ctx.warn, "element " + std::to_string(e) + ": brain file " + source + " cannot be read");
    }
    writeWorkingBrain(project, working, content, source == "-", e, ctx);
    storeLine(project.line(e), text, working, e, ctx);
  }
}

// The lines of a brain file as the project keeps them: split at every line end, the last line
// kept even when it is empty (a file ending in a line end has a last, empty line). A file with
// no CR LF at all but LF or CR line ends is split at those.
std::vector<std::string_view> brainLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  bool crlf = bytes.find("\r\n") != std::string_view::npos;
  std::string_view ends = crlf ? std::string_view("\r\n") : std::string_view();
  size_t start = 0;
  for (;;) {
    size_t end = crlf ? bytes.find(ends, start) : bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(bytes.substr(start));
      return lines;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + (crlf ? 2 : 1);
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
      if (auto held = project.heldBrains.find(brainPath); held != project.heldBrains.end()) {
        bytes = held->second;
      } else {
        if (brainPath != "-") {
          warnTo(ctx.warn, "element " + std::to_string(e) + ": brain file " + brainPath +
                               " cannot be read; saved empty");
        }
        continue;
      }
    }
    if (bytes.empty()) continue;  // an empty brain is its marker alone
    for (std::string_view l : brainLines(bytes)) {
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
    const bool inProject = source == "-";  // kept in the project, but none was read: empty
    if (!inProject && !endsWith(source, ".brn")) continue;
    std::string working = NextWorkingBrainPath(project, ctx);
    std::string bytes;
    std::optional<std::string_view> content;
    if (inProject || readFileBytes(source, kMaxBrainBytes, bytes) == FileRead::Ok) {
      content = bytes;
    } else {
      warnTo(ctx.warn, "element " + std::to_string(e) + ": brain file " + source + " cannot be read");
    }
    writeWorkingBrain(project, working, content, false, e, ctx);
    std::string text(project.line(e).view());
    storeLine(project.line(e), text, working, e, ctx);
  }
}

ProjectLoad LoadProject(const EngineMemory& memory, StringState& st, ProjectState& project,
                        const ProjectContext& ctx, std::string_view path) {
  project.heldBrains.clear();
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
  std::vector<std::string> texts;
  for (; i < lines.size(); ++i) {
    std::string_view raw = lines[i];
    if (subField(raw, line_field::kKind, '|').empty()) break;
    if (count == kElementCount) {
      ++skipped;
      continue;
    }
    texts.push_back(absolutePaths(raw, ctx.baseDirectory));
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
    extractBrains(project, ctx, data, texts);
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
