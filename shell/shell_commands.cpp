/*
 * Carries out one quarn-shell command from its argument list and holds the help texts. runCommand
 * builds a Command, and run looks the first argument up in a map from command name to method. Each
 * cmd method checks its argument count, opens the project through ShellProject, resolves the
 * element and changes it through the element edit helpers, then calls saved. Commands that refuse
 * return before saved, so save is never reached for them. Each returns kOk, kUsage for wrong
 * arguments, or kFailed when the work was refused.
 */
#include "shell/shell_commands.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "core/file_bytes.h"
#include "shell/brain_check.h"
#include "shell/element_edits.h"
#include "shell/element_fields.h"
#include "shell/list_compile.h"
#include "shell/quarn_tasks.h"
#include "shell/shell_project.h"
#include "shell/studio_paths.h"
#include "world/element_line.h"

namespace quarn::shell {

namespace {

namespace fs = std::filesystem;

// Brain files read by set, add and get are capped at 16 << 20 bytes.
constexpr size_t kMaxBrainSourceBytes = 16u << 20;

// One command's name, its usage line and its help paragraph.
struct CommandHelp {
  std::string_view name;
  std::string_view usage;
  std::string_view text;
};

// Built once, on the first call. This order is the order of the general help's command list and
// the order usageOf searches.
const std::vector<CommandHelp>& commandHelps() {
  static const std::vector<CommandHelp> helps = {
      {"new", "new PROJECT [--header TEXT]",
       "Creates PROJECT (a .prj, with its .col) from the studio's defaults: the default camera with an "
       "empty brain. An existing file is never replaced."},
      {"list", "list PROJECT",
       "Prints one line per element, tab-separated: number, kind, name, aspect, sound. Paths inside the "
       "studio are shown relative to it (./)."},
      {"get", "get PROJECT ELEMENT [FIELD]",
       "Prints one field of an element, or every named field as FIELD=VALUE lines. ELEMENT is an element "
       "number or an element's name."},
      {"add", "add PROJECT KIND NAME [--aspect FILE] [--sound FILE] [--brain FILE] [--at N]",
       "Adds an element of KIND named NAME, at the end or before element N. Without --aspect the studio's "
       "default aspect of the kind is used, without --sound silence; --brain FILE takes the brain's text "
       "from FILE. Prints the new element's number."},
      {"remove", "remove PROJECT ELEMENT",
       "Removes an element; later elements move down by one, with their element references and collision "
       "channels. Refused while another element's brain parameters name it, and for the last element."},
      {"duplicate", "duplicate PROJECT ELEMENT [NAME]",
       "Inserts a copy of an element (fields, brain and collision channels) right after it, optionally "
       "renamed. Prints the copy's number."},
      {"move", "move PROJECT ELEMENT POSITION",
       "Moves an element so that it becomes element POSITION; element references and collision channels "
       "follow."},
      {"set", "set PROJECT ELEMENT FIELD VALUE",
       "Sets one field. name: any text. aspect, sound: a file (relative to the current folder or to the "
       "studio). brain: a file whose text becomes the brain, or - for an empty brain. kind: a kind name or "
       "number. Numbers are written as the project keeps them: metres, degrees, metres per second, "
       "revolutions per minute."},
      {"check", "check PROJECT",
       "Compiles every brain with the engine's compiler and prints each error as FILE:LINE: message "
       "(FILE is the project file for the brains it holds). Exit status 1 when any brain fails."},
      {"run", "run PROJECT [--element N] [--steps N]",
       "Test-runs the project: writes runmode.ini, starts quarn in the studio folder, waits for it and "
       "reads temp/wasok.dat. --steps ends the run after N frame-loop passes (QUARN_STEPS). Exit status 1 "
       "when the run did not end normally."},
      {"task", "task PROJECT TASK [ELEMENT]",
       "Starts quarn for one editor task on the project (and element, default 0) and waits for it."},
      {"compile", "compile LIST",
       "Compiles a multi-project list (a .mlv file) into the game folder quarnexe/ of the studio with the "
       "engine's executable compiler (RunMode 6); the studio's working list is left as it was. Prints the "
       "compiler's messages; exit status 1 unless the game folder is complete."},
  };
  return helps;
}

// Word-wraps text at 96 columns, starting every line with indent spaces. A word joins the current
// line only if the line already holds a word and the word plus one space still fits. With indent
// 2, a line at column 90 takes a 5-letter word (90 + 1 + 5 = 96) but not a 6-letter one. The first
// word of a line is always placed, however long it is.
std::string wrapped(std::string_view text, size_t indent) {
  std::string out(indent, ' ');
  size_t column = indent;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    std::string_view word =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (column > indent && column + 1 + word.size() > 96) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (column > indent) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out + "\n";
}

// Returns the path as absolute and lexically normalised. If the current folder cannot be found,
// the path is only normalised as given.
std::string absolute(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  return (ec ? fs::path(path) : p).lexically_normal().string();
}

// A file named on the command line: as given from the current folder, else from the studio.
std::optional<std::string> existingFile(const std::string& path, const std::string& base) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return absolute(path);
  // A leading "./" is dropped, so "./art/a.png" is looked for as base + "art/a.png". An absolute
  // path is never tried inside the studio.
  std::string inStudio = base + (path.starts_with("./") ? path.substr(2) : path);
  if (!fs::path(path).is_absolute() && fs::is_regular_file(inStudio, ec))
    return fs::path(inStudio).lexically_normal().string();
  return std::nullopt;
}

// Allows at most nine digits, so stoi always fits in int32_t (999,999,999 < 2,147,483,647). Signs,
// spaces and empty text are refused.
bool allDigits(std::string_view s) {
  return !s.empty() && s.size() <= 9 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One command run. args_[0] is the command name and args_[1] its first argument, usually the
// project. options_ is filled by takeOptions.
class Command {
 public:
  Command(std::vector<std::string> args, std::string base, std::ostream& out, std::ostream& err)
      : args_(std::move(args)), base_(std::move(base)), out_(out), err_(err) {}

  int run();

 private:
  // Reports the message together with the command's usage line and returns kUsage; refused reports
  // without the usage line and returns kFailed.
  int usage(const std::string& message) {
    err_ << "quarn-shell " << args_[0] << ": " << message << "\n"
         << "usage: quarn-shell " << usageOf(args_[0]) << "\n";
    return kUsage;
  }
  int refused(const std::string& message) {
    err_ << "quarn-shell " << args_[0] << ": " << message << "\n";
    return kFailed;
  }
  static std::string usageOf(const std::string& name) {
    for (const CommandHelp& h : commandHelps())
      if (h.name == name) return std::string(h.usage);
    return "COMMAND ...";
  }

  // Splits off "--name value" options; false (reported) for an unknown or incomplete one.
  bool takeOptions(const std::vector<std::string>& allowed);
  // Gives nullopt when the option was not given, and an empty string only when it was given as
  // empty.
  std::optional<std::string> option(const std::string& name) const {
    auto it = options_.find(name);
    return it == options_.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool openProject(ShellProject& project) {
    if (project.open(projectPath())) return true;
    err_ << "quarn-shell " << args_[0] << ": " << project.problem() << "\n";
    return false;
  }
  // args_[1] as an absolute path. Every caller checks the argument count before calling this.
  std::string projectPath() const { return absolute(args_[1]); }
  // An element by number or by name; -1 (reported) when there is none.
  int32_t elementOf(ShellProject& project, const std::string& text);
  // Maps a failed save to a refusal that carries the project's reason.
  int saved(ShellProject& project) {
    if (project.save()) return kOk;
    return refused(project.problem());
  }
  // Checks and writes one field; an empty answer on success.
  std::string writeField(ShellProject& project, int32_t element, int32_t field, const std::string& value);

  int cmdNew();
  int cmdList();
  int cmdGet();
  int cmdAdd();
  int cmdRemove();
  int cmdDuplicate();
  int cmdMove();
  int cmdSet();
  int cmdCheck();
  int cmdRun();
  int cmdTask();
  int cmdCompile();

  std::vector<std::string> args_;
  std::string base_;
  std::ostream& out_;
  std::ostream& err_;
  std::map<std::string, std::string> options_;
};

// Every argument starting with "--", except "--" itself, must name an allowed option and takes the
// next argument as its value, even when that value starts with "--". A repeated option keeps its
// last value. The other arguments keep their order in args_, so positional checks come after this
// call. For example, "add a.prj lamp L --at 2" leaves args_ as add, a.prj, lamp, L with
// options_["at"] = "2".
bool Command::takeOptions(const std::vector<std::string>& allowed) {
  std::vector<std::string> rest;
  for (size_t i = 0; i < args_.size(); ++i) {
    const std::string& a = args_[i];
    if (!a.starts_with("--") || a.size() == 2) {
      rest.push_back(a);
      continue;
    }
    std::string name = a.substr(2);
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
      usage("unknown option " + a);
      return false;
    }
    if (i + 1 >= args_.size()) {
      usage("option " + a + " needs a value");
      return false;
    }
    options_[name] = args_[++i];
  }
  args_ = rest;
  return true;
}

// Text made only of digits is always read as a number, so an element whose name is all digits
// cannot be found by name. Otherwise the first element with exactly that name wins.
int32_t Command::elementOf(ShellProject& project, const std::string& text) {
  if (allDigits(text)) {
    int32_t e = std::stoi(text);
    if (e < project.elementCount()) return e;
    err_ << "quarn-shell " << args_[0] << ": " << project.path() << ": no element " << text << " (it has "
         << project.elementCount() << ")\n";
    return -1;
  }
  for (int32_t e = 0; e < project.elementCount(); ++e)
    if (project.field(e, line_field::kName) == text) return e;
  err_ << "quarn-shell " << args_[0] << ": " << project.path() << ": no element named '" << text << "'\n";
  return -1;
}

// The value is first checked as text and then turned into what the line stores. A path becomes the
// absolute file found, a brain becomes a new working brain whose returned path is stored, and a
// kind name becomes its number. Values of every other kind are stored as given.
std::string Command::writeField(ShellProject& project, int32_t element, int32_t field,
                                const std::string& value) {
  std::string problem = checkFieldValue(field, value);
  if (!problem.empty()) return nameOfField(field) + ": " + problem;
  std::string stored = value;
  switch (valueKindOf(field)) {
    case FieldValueKind::Path: {
      std::optional<std::string> file = existingFile(value, base_);
      if (!file) return value + ": no such file";
      stored = *file;
      break;
    }
    case FieldValueKind::Brain: {
      std::string content;
      // "-" skips reading, so content stays empty and the new working brain is empty.
      if (value != "-") {
        std::optional<std::string> file = existingFile(value, base_);
        if (!file) return value + ": no such file";
        if (readFileBytes(*file, kMaxBrainSourceBytes, content) != FileRead::Ok)
          return *file + ": cannot be read as a brain";
      }
      // An empty return means newWorkingBrain failed, and project.problem() gives the reason.
      stored = project.newWorkingBrain(content);
      if (stored.empty()) return project.problem();
      break;
    }
    case FieldValueKind::Kind: {
      std::optional<int32_t> kind = kindOfName(value);
      if (!kind) return "\"" + value + "\" is not a kind; kinds: " + kindNames();
      stored = std::to_string(*kind);
      break;
    }
    default:
      break;
  }
  if (!project.setField(element, field, stored)) return "the element line would grow too long";
  return "";
}

int Command::run() {
  const std::string& name = args_[0];
  // Built once. Each std::function calls a member function pointer on the Command it is given.
  static const std::map<std::string, std::function<int(Command&)>, std::less<>> commands = {
      {"new", &Command::cmdNew},   {"list", &Command::cmdList},     {"get", &Command::cmdGet},
      {"add", &Command::cmdAdd},   {"remove", &Command::cmdRemove}, {"duplicate", &Command::cmdDuplicate},
      {"move", &Command::cmdMove}, {"set", &Command::cmdSet},       {"check", &Command::cmdCheck},
      {"run", &Command::cmdRun},   {"task", &Command::cmdTask},     {"compile", &Command::cmdCompile},
  };
  auto it = commands.find(name);
  if (it == commands.end()) {
    err_ << "quarn-shell: unknown command '" << name << "' (quarn-shell --help lists them)\n";
    return kUsage;
  }
  // "--help" anywhere after the name is handled before any options are parsed, so takeOptions
  // never refuses it.
  if (std::find(args_.begin(), args_.end(), "--help") != args_.end()) {
    out_ << helpText(name);
    return kOk;
  }
  return it->second(*this);
}

int Command::cmdNew() {
  if (!takeOptions({"header"})) return kUsage;
  if (args_.size() != 2) return usage("PROJECT is needed");
  std::string path = projectPath();
  std::error_code ec;
  // Existence is checked first, so an existing file is refused as existing whatever its suffix.
  if (fs::exists(path, ec)) return refused(path + ": already exists; it is left as it is");
  if (!path.ends_with(".prj")) return refused(path + ": a project file's name ends in .prj");
  ShellProject project(base_);
  // Without --header the header text is empty.
  project.createNew(path, option("header").value_or(""));
  int status = saved(project);
  if (status == kOk) out_ << "created " << path << "\n";
  return status;
}

int Command::cmdList() {
  if (args_.size() != 2) return usage("PROJECT is needed");
  ShellProject project(base_);
  if (!openProject(project)) return kFailed;
  for (int32_t e = 0; e < project.elementCount(); ++e) {
    std::string kind = project.field(e, line_field::kKind);
    std::optional<int32_t> k = kindOfName(kind);
    // A kind field that kindOfName cannot read is printed as stored.
    out_ << e << "\t" << (k ? nameOfKind(*k) : kind) << "\t" << project.field(e, line_field::kName) << "\t"
         << shownPath(project.field(e, line_field::kAspect), base_) << "\t"
         << shownPath(project.field(e, line_field::kSound), base_) << "\n";
  }
  return kOk;
}

int Command::cmdGet() {
  if (args_.size() != 3 && args_.size() != 4) return usage("PROJECT and ELEMENT are needed");
  ShellProject project(base_);
  if (!openProject(project)) return kFailed;
  int32_t e = elementOf(project, args_[2]);
  if (e < 0) return kFailed;
  // The brain field holds a file path, and its content is printed instead of the path. Every other
  // field goes through shownPath, as in list.
  auto valueOf = [&](int32_t field) {
    if (field == line_field::kBrain) {
      std::string content;
      readFileBytes(project.field(e, field), kMaxBrainSourceBytes, content);
      return content;
    }
    return shownPath(project.field(e, field), base_);
  };
  if (args_.size() == 4) {
    std::optional<int32_t> field = fieldOfName(args_[3]);
    if (!field) return usage("unknown field '" + args_[3] + "'; fields: " + fieldNames());
    // Brain content is printed without an added newline.
    out_ << valueOf(*field) << (*field == line_field::kBrain ? "" : "\n");
    return kOk;
  }
  // Walks field numbers 1 to 50 and prints only those that nameOfField names, so named spread
  // fields appear and unnamed numbers are skipped. The brain is left out of this listing.
  for (int32_t f = 1; f <= 50; ++f) {
    if (f == line_field::kBrain) continue;
    std::string name = nameOfField(f);
    if (name == std::to_string(f)) continue;
    out_ << name << "=" << valueOf(f) << "\n";
  }
  return kOk;
}

int Command::cmdAdd() {
  // Options are split off first, so a count of 4 means command, PROJECT, KIND and NAME.
  if (!takeOptions({"aspect", "sound", "brain", "at"})) return kUsage;
  if (args_.size() != 4) return usage("PROJECT, KIND and NAME are needed");
  std::optional<int32_t> kind = kindOfName(args_[2]);
  if (!kind) return usage("\"" + args_[2] + "\" is not a kind; kinds: " + kindNames());
  ShellProject project(base_);
  if (!openProject(project)) return kFailed;
  // The default position is the end. --at is checked here only for being digits.
  int32_t position = project.elementCount();
  if (std::optional<std::string> at = option("at")) {
    if (!allDigits(*at)) return usage("--at needs an element number");
    position = std::stoi(*at);
  }
  std::string problem = checkFieldValue(line_field::kName, args_[3]);
  if (!problem.empty()) return refused("name: " + problem);
  // The line is inserted before the given options are written, so writeField can reach it by its
  // position.
  problem = insertElement(project, newElementLine(base_, *kind, args_[3]), position);
  if (!problem.empty()) return refused(project.path() + ": " + problem);
  const std::pair<const char*, int32_t> given[] = {
      {"aspect", line_field::kAspect}, {"sound", line_field::kSound}, {"brain", line_field::kBrain}};
  for (const auto& [name, field] : given) {
    std::optional<std::string> value = option(name);
    // Without --brain the new element still gets a fresh empty working brain, since "-" means
    // empty.
    if (!value && field == line_field::kBrain) value = "-";  // its own empty brain
    if (!value) continue;
    problem = writeField(project, position, field, *value);
    // Returning here skips saved, so project.save() is not called for this add.
    if (!problem.empty()) return refused(problem + "; " + project.path() + " is left as it was");
  }
  int status = saved(project);
  // Prints the position where the element was inserted.
  if (status == kOk) out_ << position << "\n";
  return status;
}

int Command::cmdRemove() {
  if (args_.size() != 3) return usage("PROJECT and ELEMENT are needed");
  ShellProject project(base_);
  if (!openProject(project)) return kFailed;
  int32_t e = elementOf(project, args_[2]);
  if (e < 0) return kFailed;
  std::string problem = removeElement(project, e);
  if (!problem.empty()) return refused(project.path() + ": " + problem);
  return saved(project);
}

int Command::cmdDuplicate() {
  if (args_.size() != 3 && args_.size() != 4) return usage("PROJECT and ELEMENT are needed");
  ShellProject project(base_);
  if (!openProject(project)) return kFailed;
  int32_t e = elementOf(project, args_[2]);
  if (e < 0) return kFailed;
  std::string name = args_.size() == 4 ? args_[3] : "";
  if (!name.empty()) {
    std::string problem = checkFieldValue(line_field::kName, name);
    if (!problem.empty()) return refused("name: " + problem);
  }
  std::string problem = duplicateElement(project, e, name);
  if (!problem.empty()) return refused(project.path() + ": " + problem);
  int status = saved(project);
  // The copy sits right after the original, so its number is e + 1.
  if (status == kOk) out_ << e + 1 << "\n";
  return status;
}

int Command::cmdMove() {
  if (args_.size() != 4) return usage("PROJECT, ELEMENT and POSITION are needed");
  // POSITION is checked for digits before the project is opened; its range is left to moveElement.
  if (!allDigits(args_[3])) return usage("POSITION is an element number");
  ShellProject project(base_);
  if (!openProject(project)) return kFailed;
  int32_t e = elementOf(project, args_[2]);
  if (e < 0) return kFailed;
  std::string problem = moveElement(project, e, std::stoi(args_[3]));
  if (!problem.empty()) return refused(project.path() + ": " + problem);
  return saved(project);
}

int Command::cmdSet() {
  if (args_.size() != 5) return usage("PROJECT, ELEMENT, FIELD and VALUE are needed");
  std::optional<int32_t> field = fieldOfName(args_[3]);
  if (!field) return usage("unknown field '" + args_[3] + "'; fields: " + fieldNames());
  ShellProject project(base_);
  if (!openProject(project)) return kFailed;
  int32_t e = elementOf(project, args_[2]);
  if (e < 0) return kFailed;
  std::string problem = writeField(project, e, *field, args_[4]);
  if (!problem.empty()) return refused(problem + "; " + project.path() + " is left as it was");
  return saved(project);
}

int Command::cmdCheck() {
  if (args_.size() != 2) return usage("PROJECT is needed");
  ShellProject project(base_);
  if (!openProject(project)) return kFailed;
  BrainCheck check = checkBrains(project);
  for (const BrainProblem& p : check.problems) out_ << formatProblem(p) << "\n";
  // The summary goes to err_, so out_ holds only the problem lines.
  err_ << check.checked << " brains checked, " << check.problems.size() << " with errors\n";
  return check.problems.empty() ? kOk : kFailed;
}

int Command::cmdRun() {
  if (!takeOptions({"element", "steps"})) return kUsage;
  if (args_.size() != 2) return usage("PROJECT is needed");
  int32_t element = 0;
  if (std::optional<std::string> e = option("element")) {
    if (!allDigits(*e)) return usage("--element needs an element number");
    element = std::stoi(*e);
  }
  std::map<std::string, std::string> environment;
  if (std::optional<std::string> steps = option("steps")) {
    if (!allDigits(*steps)) return usage("--steps needs a number of passes");
    // The step count reaches quarn only as QUARN_STEPS in the child's environment.
    environment["QUARN_STEPS"] = *steps;
  }
  std::string path = projectPath();
  std::error_code ec;
  // Unlike task, run refuses a project file that does not exist before starting quarn.
  if (!fs::is_regular_file(path, ec)) return refused(path + ": no such project");
  TaskOutcome task = runQuarnTask(base_, path, 1, element, environment);
  if (!task.problem.empty()) return refused(task.problem);
  // Success depends only on temp/wasok.dat; a zero exit status without "wasok" is still refused.
  if (task.endedNormally) {
    out_ << "test run ended normally\n";
    return kOk;
  }
  return refused("the test run did not end normally (temp/wasok.dat holds no 'wasok'; quarn's exit status " +
                 std::to_string(task.exitStatus) + ")");
}

int Command::cmdTask() {
  if (args_.size() != 3 && args_.size() != 4) return usage("PROJECT and TASK are needed");
  std::optional<int32_t> mode = runModeOfTask(args_[2]);
  if (!mode) return usage("unknown task '" + args_[2] + "'; tasks:\n" + taskNames());
  int32_t element = 0;
  if (args_.size() == 4) {
    if (!allDigits(args_[3])) return usage("ELEMENT is an element number");
    element = std::stoi(args_[3]);
  }
  TaskOutcome task = runQuarnTask(base_, projectPath(), *mode, element);
  if (!task.problem.empty()) return refused(task.problem);
  // RunMode 1 needs both "wasok" and a zero exit status; every other task needs only the zero
  // status.
  if (*mode == 1 && !task.endedNormally) return refused("the test run did not end normally");
  if (task.exitStatus != 0) return refused("quarn ended with status " + std::to_string(task.exitStatus));
  out_ << taskDescription(*mode) << ": done\n";
  return kOk;
}

int Command::cmdCompile() {
  if (args_.size() != 2) return usage("LIST is needed");
  ListCompile result = compileList(base_, absolute(args_[1]));
  for (std::string m : result.messages) {
    // Each '|' in a message is printed as a line break.
    std::replace(m.begin(), m.end(), '|', '\n');
    out_ << m << "\n";
  }
  if (!result.problem.empty()) return refused(result.problem);
  // A successful run is not enough on its own: the log must also have held the confirmation line.
  if (!result.compiled) return refused("the game folder " + base_ + "quarnexe/ is not complete");
  return kOk;
}

}  // namespace

int runCommand(const std::vector<std::string>& args, const std::string& baseDirectory, std::ostream& out,
               std::ostream& err) {
  // With no arguments, the general help goes to err and the status is kUsage.
  if (args.empty()) {
    err << helpText("");
    return kUsage;
  }
  return Command(args, baseDirectory, out, err).run();
}

// For a known command, returns its usage and wrapped text, plus kinds, fields or tasks where the
// command takes them. Any other name, including an empty one, gives the general help with every
// usage line.
std::string helpText(const std::string& command) {
  for (const CommandHelp& h : commandHelps()) {
    if (h.name != command) continue;
    std::string text =
        "usage: quarn-shell [--studio DIR] " + std::string(h.usage) + "\n\n" + wrapped(h.text, 2);
    if (h.name == "add" || h.name == "set")
      text += "\n" + wrapped("Kinds: " + kindNames() + ".", 2) + "\n" +
              wrapped("Fields: " + fieldNames() + ".", 2);
    if (h.name == "get") text += "\n" + wrapped("Fields: " + fieldNames() + ".", 2);
    if (h.name == "task") text += "\nTasks:\n" + taskNames();
    return text;
  }
  std::string text =
      "usage: quarn-shell [--studio DIR] [COMMAND ARGUMENTS...]\n\n"
      "The editor shell of quarn. Without a command it opens its window on a project; with one it does\n"
      "that one thing and exits. The studio folder (where quarn lies) is --studio DIR, else $QUARN_STUDIO,\n"
      "else the folder of quarn-shell itself.\n\nCommands:\n";
  for (const CommandHelp& h : commandHelps()) text += "  " + std::string(h.usage) + "\n";
  text += "\nquarn-shell COMMAND --help tells more about one command.\n";
  return text;
}

}  // namespace quarn::shell
