// Arbitrary bytes as a text file: read line by line, then line-end repaired.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/engine_memory.h"
#include "core/file_ops.h"
#include "core/file_slots.h"
#include "core/string_state.h"
#include "fuzz/fuzz_check.h"

namespace {

using quarn::fuzz::check;

// Reads the whole file back in binary mode, so every '\r' the repair left is still there to be
// checked; a file that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  // The memory, string state and path are built once per process and reused by every input; the
  // process id in the path keeps parallel fuzzing processes off each other's file.
  static EngineMemory memory;
  static StringState st(memory);
  static const std::string path = "/tmp/quarn-read-line-fuzz-" + std::to_string(::getpid()) + ".txt";

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  EngineString name;
  assign(name, path);
  FileSlots files;
  check(openForReading(files, 1, name));
  selectInput(files, 1);
  size_t reads = 0, bytes = 0;
  do {
    EngineString& line = readLine(files, st);
    check(line.length >= 0 && line.length <= kEngineStringCapacity);
    bytes += static_cast<size_t>(line.length);
    // A read loop that stopped moving through the file would exceed this bound; an empty input
    // allows exactly one read.
    check(++reads <= size + 1);
  } while (files.endOfFile == 0);
  // The lines read must together hold no more bytes than the file did.
  check(bytes <= size);
  closeSlot(files, 1);

  check(lineEndRepair(name));
  const std::string repaired = slurp(path);
  for (size_t i = 0; i < repaired.size(); ++i)
    if (repaired[i] == '\r') check(i + 1 < repaired.size() && repaired[i + 1] == '\n');
  // Every line read must have given back whatever it took from the string stack.
  check(st.stack.slotsInUse() == 0);
  std::remove(path.c_str());
  return 0;
}
