#pragma once
// The default resources the studio ships beside its data files: what a new element shows and
// what stands in for an aspect file that is missing. Paths are relative to the studio folder.
//
//   cameras/default_.03d   a full-screen camera: its 64-byte slot, then 112 bytes of camera data
//   visuals/default_.v3d   one part: visuals/default_.3ds with images/default_.bmp in six views
//   visuals/default_.3ds   a cube one metre wide
//   images/default_.bmp    64 x 64, 8-bit: a light tile with darker joints
//   bckgrnds/default_.pcx  640 x 480, 8-bit: a sky darkening towards the top
//   grndmaps/default_.m3d  flat ground at height 0 over a square 1 km wide
//   data/error.pcx         64 x 64, 8-bit: a magenta and black checkerboard, the picture of a
//                          flat shape whose own picture cannot be read

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/datagen/byte_buffer.h"

namespace quarn::datagen {

// Camera data words (the 112 bytes after the slot): the viewport rectangle in 640 x 480
// coordinates, the field factor f (the view's field is front x 240 / -f) and the value
// `camera_fov` reports.
inline constexpr int kCameraDataX = 0, kCameraDataY = 1, kCameraDataWidth = 2, kCameraDataHeight = 3;
inline constexpr int kCameraDataFieldFactor = 12, kCameraDataFov = 13;

Bytes makeDefaultCamera();
Bytes makeDefaultVisual();
Bytes makeDefaultModel();
Bytes makeDefaultTexture();
Bytes makeDefaultBackground();
// Nullopt with `error` set when the map cannot be built from the generated floor.
std::optional<Bytes> makeDefaultGroundMap(std::string& error);
Bytes makeErrorPicture();

}  // namespace quarn::datagen
