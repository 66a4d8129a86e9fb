// The instruction reference (docs/reference/*.md) checked against the instruction table: every
// instruction has exactly one entry, every entry heading names instructions only, each entry's
// signature has the table's parameter count, and each entry has an example that the real brain
// compiler accepts.
//
// An entry is a "### " heading of backquoted instruction names, then a signature line
// `name(p1, p2)` → result, then prose, then at least one ```brain example.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "brain/backends/brain_backend.h"
#include "brain/compiler/instruction_table.h"
#include "tests/brain/brain_harness.h"

namespace quarn {
namespace {

// Instructions whose entries are being written on other branches, in their own files of
// docs/reference/. Until those branches are merged they may be missing here; once merged, this
// list is emptied so that the check covers every instruction again.
const std::set<std::string, std::less<>> kDesignedElsewhere = {
    // docs/reference/mesh.md
    "vertices", "vertices_get", "vertices_set", "vertex_pos", "vertex_pos_set", "vertex_pos_add", "vertex_u",
    "vertex_v", "vertex_uv_set", "vertex_uv_add", "normals", "normals_get", "normals_set", "normals_optimize",
    "rendering_optimize", "state_change_optimize", "h_sort_mode_set", "antialias_set", "zbuffer_mode_set",
    "render",
    // docs/reference/parts.md and docs/reference/loose-frames.md
    "h_part_show", "h_part_set", "h_cpart1_set", "h_cpart2_set", "h_animation_speed", "h_animation_speed_set",
    "h_animation_tick", "h_animation_tick_set", "h_animation_range_set", "h_animation_range_start",
    "h_animation_range_end", "x_load", "x_clone", "x_kill", "x_picked", "x_pick_pt", "x_element_get",
    "element_find",
    // docs/reference/shadows.md
    "shadow_add", "shadow_location_set", "shadow_orientation_set"};

struct Example {
  int line = 0;  // of the opening fence
  std::string text;
  std::string entry;  // the first name of the entry it belongs to; empty before any entry
};

struct Entry {
  std::string file;
  int line = 0;  // of the heading
  std::vector<std::string> names;
  std::string signature;  // the first non-blank line after the heading
  std::vector<Example> examples;
};

struct ReferenceFile {
  std::string name;
  std::vector<Entry> entries;
  std::vector<Example> examples;  // every ```brain block, inside entries or not
  std::vector<std::string> problems;
};

std::string where(const std::string& file, int line) { return file + ":" + std::to_string(line); }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The names of a heading's text (after "### "); anything but backquoted names separated by
// commas is a problem.
std::vector<std::string> headingNames(std::string_view text, std::string& problem) {
  std::vector<std::string> names;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' || c == ',') {
      ++i;
      continue;
    }
    if (c != '`') {
      problem = "heading has text besides backquoted instruction names";
      return names;
    }
    size_t close = text.find('`', i + 1);
    if (close == std::string_view::npos) {
      problem = "heading has an unclosed backquote";
      return names;
    }
    names.emplace_back(text.substr(i + 1, close - i - 1));
    i = close + 1;
  }
  if (names.empty()) problem = "heading names no instruction";
  return names;
}

ReferenceFile parseReference(const std::string& name, std::istream& in) {
  ReferenceFile file;
  file.name = name;
  std::string line;
  int number = 0;
  Entry* entry = nullptr;
  bool wantSignature = false;
  bool inFence = false;
  bool inBrainFence = false;
  Example example;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inFence) {
      if (line.rfind("```", 0) == 0) {
        inFence = false;
        if (inBrainFence) {
          file.examples.push_back(example);
          if (entry != nullptr) entry->examples.push_back(example);
        }
      } else if (inBrainFence) {
        example.text += line + "\r\n";
      }
      continue;
    }
    if (line.rfind("```", 0) == 0) {
      inFence = true;
      inBrainFence = line == "```brain";
      example = Example{number, {}, entry != nullptr && !entry->names.empty() ? entry->names.front() : ""};
      if (wantSignature) {
        file.problems.push_back(where(name, entry->line) +
                                ": entry has no signature line before its example");
        wantSignature = false;
      }
      continue;
    }
    if (line.rfind("### ", 0) == 0) {
      file.entries.push_back(Entry{name, number, {}, {}, {}});
      entry = &file.entries.back();
      std::string problem;
      entry->names = headingNames(std::string_view(line).substr(4), problem);
      if (!problem.empty()) file.problems.push_back(where(name, number) + ": " + problem + ": " + line);
      wantSignature = true;
      continue;
    }
    if (line.rfind("#", 0) == 0) {  // any other heading ends the entry
      entry = nullptr;
      wantSignature = false;
      continue;
    }
    if (wantSignature && line.find_first_not_of(' ') != std::string::npos) {
      entry->signature = line;
      wantSignature = false;
    }
  }
  if (inFence) file.problems.push_back(where(name, example.line) + ": code block is never closed");
  return file;
}

// The parameter count a signature line gives its first name, or -1 when the line is no
// signature of that name: `name(p1, p2)` → result.
int signatureParameterCount(const std::string& signature, const std::string& name) {
  std::string start = "`" + name + "(";
  if (signature.rfind(start, 0) != 0) return -1;
  size_t close = signature.find(")`", start.size());
  if (close == std::string::npos) return -1;
  if (signature.find("→", close) == std::string::npos) return -1;
  std::string_view params = std::string_view(signature).substr(start.size(), close - start.size());
  if (params.find_first_not_of(' ') == std::string_view::npos) return 0;
  return static_cast<int>(std::count(params.begin(), params.end(), ',')) + 1;
}

// True when the text calls the instruction: its name, not part of a longer word, then "(".
bool callsInstruction(const std::string& text, const std::string& name) {
  std::string t = lower(text);
  std::string call = name + "(";
  for (size_t at = t.find(call); at != std::string::npos; at = t.find(call, at + 1)) {
    if (at == 0) return true;
    char before = t[at - 1];
    if (!std::isalnum(static_cast<unsigned char>(before)) && before != '_') return true;
  }
  return false;
}

// Every problem of the files as a whole measured against the instruction table: names that are
// no instruction, instructions with no entry or several, signatures with the wrong count,
// entries without an example or whose examples never call their instruction.
struct TableCheck {
  std::vector<std::string> problems;
  std::vector<std::string> missing;  // instructions with no entry (designed-elsewhere names left out)
};

TableCheck checkAgainstTable(const std::vector<ReferenceFile>& files) {
  TableCheck check;
  std::map<std::string, std::vector<std::string>> entriesOf;
  for (const ReferenceFile& file : files) {
    check.problems.insert(check.problems.end(), file.problems.begin(), file.problems.end());
    for (const Entry& e : file.entries) {
      std::string at = where(e.file, e.line);
      for (const std::string& n : e.names) {
        entriesOf[n].push_back(at);
        if (findInstruction(n) < 0) check.problems.push_back(at + ": `" + n + "` is no instruction");
      }
      if (e.names.empty()) continue;
      const std::string& first = e.names.front();
      int count = signatureParameterCount(e.signature, first);
      if (count < 0) {
        check.problems.push_back(at + ": `" + first + "`: the line after the heading is no signature `" +
                                 first + "(...)` → ...: " + e.signature);
      } else {
        for (const std::string& n : e.names) {
          int index = findInstruction(n);
          if (index >= 0 && instructionParameterCount(index) != count)
            check.problems.push_back(at + ": `" + n + "` takes " +
                                     std::to_string(instructionParameterCount(index)) +
                                     " parameters, the signature gives " + std::to_string(count));
        }
      }
      if (e.examples.empty()) {
        check.problems.push_back(at + ": `" + first + "` has no ```brain example");
      } else {
        bool calls = false;
        for (const Example& x : e.examples)
          for (const std::string& n : e.names) calls = calls || callsInstruction(x.text, n);
        if (!calls) check.problems.push_back(at + ": the example of `" + first + "` calls none of its names");
      }
    }
  }
  for (const auto& [name, places] : entriesOf) {
    if (places.size() < 2) continue;
    std::string list;
    for (const std::string& p : places) list += " " + p;
    check.problems.push_back("`" + name + "` has " + std::to_string(places.size()) + " entries:" + list);
  }
  for (int i = 0; i < kInstructionCount; ++i) {
    std::string name(instructionName(i));
    if (!entriesOf.contains(name) && !kDesignedElsewhere.contains(name)) check.missing.push_back(name);
  }
  std::sort(check.missing.begin(), check.missing.end());
  return check;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "\n  " + l;
  return s;
}

const std::filesystem::path kReferenceDir = std::filesystem::path(QUARN_SOURCE_DIR) / "docs" / "reference";

// Every file of docs/reference except its index, parsed once.
const std::vector<ReferenceFile>& referenceFiles() {
  static const std::vector<ReferenceFile> files = [] {
    std::vector<ReferenceFile> out;
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(kReferenceDir, ec))
      if (item.path().extension() == ".md" && item.path().filename() != "README.md")
        paths.push_back(item.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
      std::ifstream in(p, std::ios::binary);
      out.push_back(parseReference("docs/reference/" + p.filename().string(), in));
    }
    return out;
  }();
  return files;
}

ReferenceFile parseText(const std::string& text) {
  std::istringstream in(text);
  return parseReference("sample.md", in);
}

TEST(InstructionReference, CheckFindsEachKindOfFault) {
  // One file with one fault per entry, and an instruction documented twice.
  ReferenceFile f = parseText(
      "# Sample\n"
      "### `abs`, `absolute_value`\n\n"
      "`abs(a)` → |a|\n\n```brain\nvar x\nx = abs(-3)\n```\n"
      "### `sum`\n`sum(a)` → a + b\n```brain\nvar x\nx = sum(1, 2)\n```\n"
      "### `divide`, `no_such_thing`\n`divide(a, b)` → a / b\n```brain\nvar x\nx = divide(4, 2)\n```\n"
      "### `multiply`\n`multiply(a, b)` → a x b\n\nNo example.\n"
      "### `limit`\n`limit(v, lo, hi)` → v held\n```brain\nvar x\nx = wrap(1, 0, 2)\n```\n"
      "### `wrap`\nWraps.\n```brain\nvar x\nx = wrap(1, 0, 2)\n```\n"
      "### between\n`between(v, lo, hi)` → -1 or 0\n```brain\nvar x\nx = between(1, 0, 2)\n```\n"
      "### `abs`\n`abs(a)` → |a|\n```brain\nvar x\nx = abs(1)\n```\n");
  TableCheck check = checkAgainstTable({f});
  std::string all = joined(check.problems);
  EXPECT_NE(all.find("sample.md:10: `sum` takes 2 parameters, the signature gives 1"), std::string::npos)
      << all;
  EXPECT_NE(all.find("sample.md:16: `no_such_thing` is no instruction"), std::string::npos) << all;
  EXPECT_NE(all.find("sample.md:22: `multiply` has no ```brain example"), std::string::npos) << all;
  EXPECT_NE(all.find("sample.md:26: the example of `limit` calls none of its names"), std::string::npos)
      << all;
  EXPECT_NE(all.find("sample.md:32: `wrap`: the line after the heading is no signature"), std::string::npos)
      << all;
  EXPECT_NE(all.find("sample.md:38: heading has text besides backquoted instruction names"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("`abs` has 2 entries: sample.md:2 sample.md:44"), std::string::npos) << all;
  EXPECT_EQ(check.problems.size(), 7u) << all;
  // The instructions never named are listed, in order; those of the sample are not among them.
  EXPECT_TRUE(std::is_sorted(check.missing.begin(), check.missing.end()));
  EXPECT_NE(std::find(check.missing.begin(), check.missing.end(), "position_x"), check.missing.end());
  EXPECT_EQ(std::find(check.missing.begin(), check.missing.end(), "absolute_value"), check.missing.end());
  EXPECT_EQ(check.missing.size(), static_cast<size_t>(kInstructionCount) - kDesignedElsewhere.size() - 7);

  // The signature parser counts parameters and needs the first name and the arrow.
  EXPECT_EQ(signatureParameterCount("`fog_start()` → the start", "fog_start"), 0);
  EXPECT_EQ(signatureParameterCount("`child_pos(e, p, x, y, z)` → 0", "child_pos"), 5);
  EXPECT_EQ(signatureParameterCount("`child_pos(e, p)` → 0", "child_rot"), -1);
  EXPECT_EQ(signatureParameterCount("`child_pos(e, p)` gives 0", "child_pos"), -1);
  // A call is the whole name before "(".
  EXPECT_TRUE(callsInstruction("x = A(h, 1)", "a"));
  EXPECT_FALSE(callsInstruction("x = a_size(h)\r\nx = data(1)", "a"));
}

TEST(InstructionReference, DesignedElsewhereNamesAreInstructions) {
  for (const std::string& name : kDesignedElsewhere) EXPECT_GE(findInstruction(name), 0) << name;
}

TEST(InstructionReference, NamesEveryInstructionOfTheTableOnce) {
  const std::vector<ReferenceFile>& files = referenceFiles();
  ASSERT_FALSE(files.empty()) << "no reference files in " << kReferenceDir;
  TableCheck check = checkAgainstTable(files);
  EXPECT_TRUE(check.problems.empty()) << check.problems.size() << " problems:" << joined(check.problems);
  std::string missing;
  for (size_t i = 0; i < check.missing.size(); ++i) missing += (i % 8 == 0 ? "\n  " : " ") + check.missing[i];
  EXPECT_TRUE(check.missing.empty()) << check.missing.size() << " instructions have no entry in "
                                     << kReferenceDir.string() << ":" << missing;
}

TEST(InstructionReference, EveryExampleCompiles) {
  size_t compiled = 0;
  for (BrainBackendKind kind : availableBrainBackends()) {
    for (const ReferenceFile& file : referenceFiles()) {
      // A fresh harness per file keeps each file's brains well inside one code area.
      test::BrainHarness harness(kind);
      for (const Example& x : file.examples) {
        EXPECT_TRUE(harness.compile(x.text))
            << where(file.name, x.line) << ": the example" << (x.entry.empty() ? "" : " of `" + x.entry + "`")
            << " does not compile (" << brainBackendName(kind) << "): " << harness.error() << "\n"
            << x.text;
        ++compiled;
      }
    }
  }
  EXPECT_GT(compiled, 0u);
}

TEST(InstructionReference, IndexListsEveryFile) {
  std::ifstream in(kReferenceDir / "README.md", std::ios::binary);
  ASSERT_TRUE(in) << "docs/reference/README.md is missing";
  std::string index((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const ReferenceFile& file : referenceFiles()) {
    std::string base = file.name.substr(file.name.rfind('/') + 1);
    EXPECT_NE(index.find("(" + base + ")"), std::string::npos)
        << "docs/reference/README.md does not link " << base;
  }
}

}  // namespace
}  // namespace quarn
