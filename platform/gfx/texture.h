#pragma once
// A texture made from an image. Used on a mesh it is wrapped over the faces; added to a frame
// as a decal it is drawn as a picture facing the viewer at the frame's position.

#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/gfx/image.h"

namespace quarn::gfx {

class Texture {
 public:
  // Null with `error` set when the image is empty or malformed.
  static std::shared_ptr<Texture> create(Image image, std::string& error);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int32_t width() const { return image_.width; }
  int32_t height() const { return image_.height; }
  const Image& image() const { return image_; }

  // Decal scale on: the decal's size is in scene units and shrinks with distance; off: it is
  // drawn at the image's own size in pixels.
  void setDecalScale(bool on) { decalScale_ = on; }
  bool decalScale() const { return decalScale_; }
  void setDecalSize(float width, float height) { decalSize_ = {width, height}; }
  const glm::vec2& decalSize() const { return decalSize_; }
  // The image pixel placed at the frame's position.
  void setDecalOrigin(int32_t x, int32_t y) { decalOrigin_ = {x, y}; }
  const glm::ivec2& decalOrigin() const { return decalOrigin_; }
  // Transparency: texels of the transparent colour are not drawn, on decals and meshes.
  void setTransparency(bool on);
  bool transparency() const { return transparency_; }
  void setTransparentColour(uint8_t r, uint8_t g, uint8_t b);

  // The GL texture, uploaded (again) when the image or its transparency changed.
  GLuint glName();

 private:
  Texture() = default;
  Image image_;
  bool decalScale_ = true;
  glm::vec2 decalSize_{1.0f, 1.0f};
  glm::ivec2 decalOrigin_{0, 0};
  bool transparency_ = false;
  uint8_t key_[3] = {0, 0, 0};
  GLuint name_ = 0;
  bool dirty_ = true;
};

}  // namespace quarn::gfx
