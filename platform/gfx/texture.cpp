#include "platform/gfx/texture.h"

#include <vector>

namespace quarn::gfx {

std::shared_ptr<Texture> Texture::create(Image image, std::string& error) {
  if (!image.valid()) {
    error = "A texture needs an image of at least one pixel with all its pixels";
    return nullptr;
  }
  std::shared_ptr<Texture> t(new Texture());
  t->image_ = std::move(image);
  return t;
}

Texture::~Texture() {
  if (name_) glDeleteTextures(1, &name_);
}

void Texture::setTransparency(bool on) {
  if (on != transparency_) dirty_ = true;
  transparency_ = on;
}

void Texture::setTransparentColour(uint8_t r, uint8_t g, uint8_t b) {
  key_[0] = r;
  key_[1] = g;
  key_[2] = b;
  dirty_ = true;
}

GLuint Texture::glName() {
  if (!dirty_ && name_) return name_;
  // Transparency is baked into alpha before upload, so filtering can never turn a
  // transparent texel into a visible dark fringe of the key colour: the shader drops texels
  // below half alpha. Without transparency the image is opaque.
  std::vector<uint8_t> pixels = image_.rgba;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    bool isKey = pixels[i] == key_[0] && pixels[i + 1] == key_[1] && pixels[i + 2] == key_[2];
    pixels[i + 3] = transparency_ && isKey ? 0 : 255;
  }
  if (!name_) glGenTextures(1, &name_);
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image_.width, image_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  dirty_ = false;
  return name_;
}

}  // namespace quarn::gfx
