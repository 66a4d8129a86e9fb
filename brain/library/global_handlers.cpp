/*
 * Brain instructions on the global variable array that lives in engine memory: reading, setting,
 * adding, sorting, saving a range as text lines and loading it back, plus reading the launch
 * parameters. Single-cell access masks the index with kBrainGlobals - 1 rather than rejecting it.
 * Saving and loading also record the requested range in run.globalsFirst and run.globalsLast. Both
 * take a path string from the string stack and release it before returning.
 */
#include "brain/library/global_handlers.h"

#include <algorithm>
#include <string>

#include "core/file_slots.h"
#include "core/staged_file.h"
#include "core/text_library.h"
#include "brain/library/library_state.h"

namespace quarn::handlers {

namespace {

int32_t* globals(Engine* engine) { return engine->memory.at<int32_t>(Arena::GlobalVariables); }
// The index is masked by kBrainGlobals - 1 instead of being range-checked; it is int64 so that the
// save and load loop counters mask correctly too.
int32_t& cell(Engine* engine, int64_t i) { return globals(engine)[i & (kBrainGlobals - 1)]; }

void rememberRange(Engine* engine, int32_t first, int32_t last) {
  engine->run.globalsFirst = first;
  engine->run.globalsLast = last;
}

}  // namespace

int32_t global(Engine* engine, int32_t i, int32_t, int32_t, int32_t, int32_t) { return cell(engine, i); }

int32_t globalAdd(Engine* engine, int32_t i, int32_t v, int32_t, int32_t, int32_t) {
  int32_t& g = cell(engine, i);
  // The sum is formed in unsigned arithmetic, so overflow wraps instead of being undefined; the
  // new value is returned.
  g = static_cast<int32_t>(static_cast<uint32_t>(g) + static_cast<uint32_t>(v));
  return g;
}

int32_t globalSet(Engine* engine, int32_t i, int32_t v, int32_t, int32_t, int32_t) {
  cell(engine, i) = v;
  return v;
}

int32_t globalsSort(Engine* engine, int32_t first, int32_t last, int32_t, int32_t, int32_t) {
  // Unlike cell, this checks the inclusive range and ignores a bad one. It sorts in ascending
  // order.
  if (first < 0 || first > last || last >= kBrainGlobals) return 0;
  std::sort(globals(engine) + first, globals(engine) + last + 1);
  return 0;
}

int32_t globalsSave(Engine* engine, int32_t s, int32_t first, int32_t last, int32_t, int32_t) {
  // The range is recorded even if the save later fails.
  rememberRange(engine, first, last);
  EngineString& path = engine->strings.stack.take();
  int32_t lines = 0;
  std::string text;
  for (int64_t i = first; i <= last && lines < kBrainGlobals; ++i, ++lines) {
    text += std::to_string(cell(engine, i));
    text += "\r\n";
  }
  // The answer is the number of lines written, at most kBrainGlobals, or -1 when the path or the
  // write fails. When first > last the file is written empty and the answer is 0.
  bool saved = pathArgument(*engine, s, path) && replaceFile(path.view(), text);
  engine->strings.stack.release(path);
  return saved ? lines : -1;
}

int32_t globalsLoad(Engine* engine, int32_t s, int32_t first, int32_t last, int32_t, int32_t) {
  rememberRange(engine, first, last);
  FileSlots& files = engine->files;
  EngineString& path = engine->strings.stack.take();
  int32_t read = -1;
  // The engine's own slot: brains' files stay as they are, and the selections come back.
  int input = files.input;
  int32_t endOfFile = files.endOfFile;
  if (pathArgument(*engine, s, path) && openForReading(files, 0, path)) {
    read = 0;
    selectInput(files, 0);
    for (int64_t i = first; i <= last && read < kBrainGlobals; ++i) {
      EngineString& line = readLine(files, engine->strings);
      bool atEnd = files.endOfFile != 0;
      // An empty line at end of file is neither stored nor counted. A last line with text is
      // stored and counted, and then reading stops.
      if (atEnd && line.empty()) break;
      cell(engine, i) = value(engine->strings, line);
      ++read;
      if (atEnd) break;
    }
    closeSlot(files, 0);
    if (input != kNoSlot) selectInput(files, input);
    files.endOfFile = endOfFile;
  }
  engine->strings.stack.release(path);
  // The answer is -1 when the path or open fails; otherwise it is the count of cells filled.
  return read;
}

int32_t parCount(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) { return engine->launch.count; }

int32_t parGet(Engine* engine, int32_t i, int32_t, int32_t, int32_t, int32_t) {
  return engine->launch.get(i);
}

}  // namespace quarn::handlers
