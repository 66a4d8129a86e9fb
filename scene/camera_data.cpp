/*
 * Builds the 28 camera data words. defaultCameraData gives the values for a camera none of whose
 * files can be read. applyCameraLayout overwrites the rectangle, sub-fields 5 and 6 and the lens
 * from a "/"-separated layout whose sub-fields are counted from 1.
 */
#include "scene/camera_data.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "world/element_line.h"

namespace quarn {

namespace {

// Leading spaces are skipped because from_chars accepts none; text that does not start with a
// digit or minus sign, or that overflows, leaves 0.
int32_t integerOfText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  int32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

CameraData defaultCameraData() {
  CameraData data{};
  data[camera_word::kX1] = 160;
  data[camera_word::kY1] = 120;
  data[camera_word::kX2] = 479;
  data[camera_word::kY2] = 359;
  data[camera_word::kLens] = -(1 << 7);
  return data;
}

bool applyCameraLayout(CameraData& data, std::string_view layout) {
  if (subFieldCount(layout, '/') < 7) return false;
  auto sub = [&](int32_t k) { return integerOfText(subField(layout, k, '/')); };
  data[camera_word::kX1] = sub(1);
  data[camera_word::kY1] = sub(2);
  data[camera_word::kX2] = sub(3);
  data[camera_word::kY2] = sub(4);
  data[camera_word::kLayoutExtra] = sub(5);
  std::string pair = subField(layout, 6, '/');
  // Sub-field 6 holds two "&"-separated values; "20&40" stores 320 and 640.
  data[camera_word::kLayoutA] = integerOfText(subField(pair, 1, '&')) * 16;
  data[camera_word::kLayoutB] = integerOfText(subField(pair, 2, '&')) * 16;
  // Shifts beyond 30 would leave the 32-bit word; they keep the narrowest lens there is.
  int32_t k = std::clamp(sub(7), 0, 30);
  // For example, k = 7 stores -128.
  data[camera_word::kLens] = -(int32_t{1} << k);
  return true;
}

}  // namespace quarn
