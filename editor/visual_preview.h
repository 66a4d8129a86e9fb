#pragma once
// The visual editor's live preview: one frame of a visual as a small scene of its own (the
// parts' meshes, a camera that keeps them in view, two lights), drawn by the scene renderer
// into the back surface and read back as a true-colour picture of 640 x 270 pixels, which the
// screen shows through the upper part of its UiSurface (uiPresentWithPicture). Picking a
// colour from the preview takes the colour as it was rendered and shown. Models and textures are read once
// per path, like a run reads them, and a part whose files cannot be used shows the run's substitutes and says
// why in problems().

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/frame.h"
#include "project/visual_file.h"
#include "scene/visual_resources.h"

namespace quarn {

struct Engine;

namespace gfx {
class Viewport;
}

class VisualPreview {
 public:
  VisualPreview();
  ~VisualPreview();
  VisualPreview(const VisualPreview&) = delete;
  VisualPreview& operator=(const VisualPreview&) = delete;

  // Builds the scene of one frame's parts (paths absolute). Meshes need the 3D device, which
  // is opened here when the window has none yet; without one only the files are read.
  void setParts(Engine& engine, const std::vector<VisualPart>& parts);
  // What could not be loaded for the parts last set, one text per part ("" when all loaded).
  const std::vector<std::string>& problems() const { return problems_; }

  // Renders the frame into picture(); without a 3D device the picture is the background alone
  // and false is answered.
  bool render(Engine& engine);
  // The last render: kPreviewWidth x kPreviewHeight pixels, red, green and blue bytes.
  const std::vector<uint8_t>& picture() const { return rgb_; }
  // The rendered colour at a point of the preview area (red, green, blue), or nullopt
  // outside it or before a render.
  std::optional<std::array<int32_t, 3>> colourAt(int32_t x, int32_t y) const;

  // A part's model (the substitute with `problem` set when it cannot be read).
  std::shared_ptr<const Model3ds> model(const std::string& path, std::string& problem);
  // A part's texture picture (the substitute with `problem` set when it cannot be read).
  std::shared_ptr<const Picture> texture(const std::string& path, std::string& problem);

 private:
  void releaseScene();

  VisualResources files_;
  std::unique_ptr<gfx::Frame> root_;
  gfx::Frame* camera_ = nullptr;
  gfx::Frame* parts_ = nullptr;
  std::vector<std::string> problems_;
  std::vector<uint8_t> rgb_;  // the last render, 640 x 270, three bytes a pixel
};

}  // namespace quarn
