/*
 * Answers free memory from sysinfo and rings the terminal bell.
 */
#include "core/system_info.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdio>

namespace quarn {

uint32_t memoryFree() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // Both counts are in units of mem_unit; the product is formed in 64 bits and only then clamped
  // to 32.
  uint64_t bytes = (uint64_t{info.freeram} + info.freeswap) * info.mem_unit;
  return static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
}

void beep() {
  std::fputc('\a', stderr);
  std::fflush(stderr);
}

}  // namespace quarn
