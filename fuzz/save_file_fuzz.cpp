// Arbitrary bytes as a game's save file, read through the same checks as a resume: a file is
// taken only whole and naming a sub-project from 1 to 999, a refused file changes nothing, and
// a taken one never replaces the brain entries of the running project.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine_memory.h"
#include "world/element_record.h"
#include "world/save_file.h"
#include "fuzz/fuzz_check.h"

using quarn::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  static EngineMemory memory;
  if (size == 0) return 0;
  // An odd first byte makes a file of the exact size from the rest, repeated, so that the
  // checks past the size are reached too.
  std::string bytes;
  if ((data[0] & 1) != 0 && size > 1) {
    bytes.resize(kSaveFileBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(data[1 + i % (size - 1)]);
  } else {
    bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  auto* table = reinterpret_cast<ElementRecord*>(memory.base(Arena::ElementTable));
  for (int i = 0; i < kElementCount; ++i) table[i].brain_entry = 0x1000u + static_cast<uint32_t>(i);
  std::vector<uint8_t> before(memory.base(Arena::ElementTable),
                              memory.base(Arena::ElementTable) + kSaveTableBytes);

  SaveHeader header{-7, -7};
  std::string error;
  bool taken = applySaveBytes(bytes, memory, header, error);
  int32_t named = 0;
  if (bytes.size() >= 4) std::memcpy(&named, bytes.data(), 4);
  check(taken == (bytes.size() == kSaveFileBytes && named >= 1 && named <= kHighestSubProject));
  if (!taken) {
    check(!error.empty() && header.subProject == -7);
    check(std::memcmp(before.data(), memory.base(Arena::ElementTable), kSaveTableBytes) == 0);
    return 0;
  }
  check(header.subProject == named);
  for (int i = 0; i < kElementCount; ++i) check(table[i].brain_entry == 0x1000u + static_cast<uint32_t>(i));
  return 0;
}
