/*
 * Builds and writes the test dump. makeRunDump reads the run counters, the global words and the
 * record of each requested element straight from the engine's arenas, turning every 4 bytes into a
 * signed integer. writeRunDump serialises the result and replaces the dump file, adding the errno
 * text to the warning when the write fails.
 */
#include "app/run_dump.h"

#include <cerrno>
#include <cstring>

#include "core/engine.h"
#include "core/file_ops.h"

namespace quarn {

namespace {

constexpr uint32_t kDumpedGlobals = 2048;
constexpr uint32_t kRecordBytes = 1024;
// 1024-byte records give 256 words each.
constexpr uint32_t kRecordWords = kRecordBytes / 4;
constexpr int32_t kElementSlots = 256;

nlohmann::json words(const uint8_t* bytes, uint32_t count) {
  nlohmann::json out = nlohmann::json::array();
  for (uint32_t i = 0; i < count; ++i) {
    int32_t w;
    // memcpy reads each word without needing 4-byte alignment; the bytes are read in the machine's
    // own order.
    std::memcpy(&w, bytes + 4 * i, 4);
    out.push_back(w);
  }
  return out;
}

}  // namespace

nlohmann::json makeRunDump(const Engine& engine, const std::vector<DumpElement>& elements) {
  nlohmann::json dump;
  dump["exit_request"] = engine.run.exitRequest;
  dump["steps"] = engine.run.passes;
  dump["globals"] = words(engine.memory.base(Arena::GlobalVariables), kDumpedGlobals);
  nlohmann::json list = nlohmann::json::array();
  for (const DumpElement& e : elements) {
    // Indices outside 0..255 are dropped rather than read past the table; index 256, for example,
    // would start at byte 262144.
    if (e.index < 0 || e.index >= kElementSlots) continue;
    const uint8_t* record =
        engine.memory.base(Arena::ElementTable) + static_cast<uint32_t>(e.index) * kRecordBytes;
    list.push_back({{"index", e.index}, {"name", e.name}, {"words", words(record, kRecordWords)}});
  }
  dump["elements"] = std::move(list);
  dump["messages"] = engine.log.shownMessages();
  return dump;
}

void writeRunDump(Engine& engine, const std::vector<DumpElement>& elements) {
  const std::string& path = engine.automation.dumpFile;
  if (path.empty()) return;
  // Names and messages may hold bytes that are not UTF-8 (Latin-1 text); they are replaced
  // rather than failing the whole dump.
  std::string text =
      makeRunDump(engine, elements).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  int savedErrno = 0;
  bool written = replaceFile(path, [&](std::FILE* f) {
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fputc('\n', f) != EOF;
    // errno is captured inside the writer, at the failing call, because later calls may overwrite
    // it.
    if (!ok) savedErrno = errno;
    return ok;
  });
  if (!written) {
    // If the writer never failed, the errno left after replaceFile is used, and the strerror text
    // is appended only when it is non-zero.
    if (!savedErrno) savedErrno = errno;
    engine.log.warn("The run dump could not be written to " + path +
                    (savedErrno ? ": " + std::string(std::strerror(savedErrno)) : ""));
  }
}

}  // namespace quarn
