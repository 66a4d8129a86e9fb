// The settings file reader on arbitrary bytes: parsing, reading every key and writing one
// back must never crash, and a value just written must read back as written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/engine_settings.h"
#include "platform/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  quarn::ProfileFile f = quarn::ProfileFile::parse(text);
  const char* keys[] = {"AvailableRenderingDevices",
                        "RenderingDevice",
                        "AvailableDisplayModes",
                        "DisplayMode",
                        "Filtering",
                        "Sound",
                        "SoundMixing"};
  int32_t sum = 0;
  for (const char* k : keys) sum += f.readInt(quarn::kUserSettingsSection, k).value_or(0);
  f.writeInt(quarn::kUserSettingsSection, "DisplayMode", sum);
  quarn::ProfileFile again = quarn::ProfileFile::parse(f.text());
  if (again.readInt(quarn::kUserSettingsSection, "DisplayMode") != sum) std::abort();
  return 0;
}
