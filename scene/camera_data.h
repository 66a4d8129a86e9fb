#pragma once
// The camera data: the 112 bytes (28 words) that follow a camera file's first 64 bytes and
// that the camera's slot points at. The words the scene reads:
//
//   0-3   the viewport rectangle x1, y1, x2, y2 in 640 x 480 pixels, corners inclusive
//   12    the lens mask -(2^k): the view's half width at the front plane is front x 240 / 2^k
//   13    the field of view that `camera_fov` answers
//   14-15 the two values of the layout's sub-field 6, times 16
//   17    the layout's sub-field 5
//
// The other words are kept as the file gives them.

#include <array>
#include <cstdint>
#include <string_view>

namespace quarn {

inline constexpr int32_t kCameraHeadBytes = 64;
inline constexpr int32_t kCameraDataBytes = 112;
inline constexpr int32_t kCameraDataWords = kCameraDataBytes / 4;

namespace camera_word {
inline constexpr int32_t kX1 = 0;
inline constexpr int32_t kY1 = 1;
inline constexpr int32_t kX2 = 2;
inline constexpr int32_t kY2 = 3;
inline constexpr int32_t kLens = 12;
inline constexpr int32_t kFieldOfView = 13;
inline constexpr int32_t kLayoutA = 14;
inline constexpr int32_t kLayoutB = 15;
inline constexpr int32_t kLayoutExtra = 17;
}  // namespace camera_word

using CameraData = std::array<int32_t, kCameraDataWords>;

// What a camera gets when neither its file nor the substitute can be read: the centre quarter
// of the screen, k = 7.
CameraData defaultCameraData();

// A camera layout of seven "/"-separated sub-fields ("160/120/479/359/0/20&40/7") sets the
// rectangle, sub-fields 5 and 6 and the lens; a shorter one changes nothing (false).
bool applyCameraLayout(CameraData& data, std::string_view layout);

}  // namespace quarn
