#include "editor/visual_preview.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "core/bitmap_font.h"
#include "core/engine.h"
#include "editor/visual_rows.h"
#include "platform/gfx/light.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/viewport.h"
#include "platform/platform_state.h"
#include "scene/part_files.h"

namespace quarn {

namespace {

// An entry of the editor's colour cube, so that the background looks the same wherever the
// surface around the preview shows it.
constexpr uint8_t kBackground[3] = {42, 51, 102};
// Half the view's width at the front plane over the front distance: a 53 degree wide view.
constexpr float kFieldRatio = 0.5f;
// The camera looks at the frame from behind, a little from the right and from above, so that
// the view of the first anchor ("BACK") faces it and the model still shows its depth.
const glm::vec3 kViewFrom = glm::normalize(glm::vec3(0.45f, 0.35f, -1.0f));
const glm::vec3 kLightAlong = glm::normalize(glm::vec3(0.3f, -0.6f, 1.0f));

glm::vec3 backgroundColour() { return glm::vec3(kBackground[0], kBackground[1], kBackground[2]) / 255.0f; }

bool deviceReady(Engine& engine) {
  FramePresenter& presenter = engine.platform->presenter;
  std::string error;
  return presenter.window() != nullptr && presenter.openDevice(error) && presenter.renderer() != nullptr;
}

}  // namespace

VisualPreview::VisualPreview() = default;

VisualPreview::~VisualPreview() { releaseScene(); }

void VisualPreview::releaseScene() {
  camera_ = nullptr;
  parts_ = nullptr;
  root_.reset();
}

void VisualPreview::setParts(Engine& engine, const std::vector<VisualPart>& parts) {
  const bool device = deviceReady(engine);
  releaseScene();
  root_ = std::make_unique<gfx::Frame>();
  root_->setBackground(backgroundColour());
  camera_ = root_->createChild();
  parts_ = root_->createChild();
  auto ambient = std::make_shared<gfx::Light>();
  ambient->type = gfx::LightType::Ambient;
  ambient->colour = glm::vec3(0.45f);
  root_->addLight(ambient);
  gfx::Frame* sun = root_->createChild();
  sun->setOrientation(nullptr, kLightAlong, glm::vec3(0.0f, 1.0f, 0.0f));
  auto light = std::make_shared<gfx::Light>();
  light->type = gfx::LightType::Directional;
  light->colour = glm::vec3(0.75f);
  sun->addLight(light);

  problems_.clear();
  for (const VisualPart& p : parts) {
    VisualPartResource r;
    r.settings = p;
    r.model = partModel(files_, p.model, r.problem);
    if (p.morphPercent > 0) r.target = partModel(files_, p.target, r.problem);
    if (p.textureMode != TextureMode::ColourOnly) r.texture = partPicture(files_, p.texture, r.problem);
    if (device) {
      std::string problem;
      if (auto mesh = buildVisualPartMesh(r, problem)) parts_->addMesh(std::move(mesh));
      if (!problem.empty()) addProblem(r.problem, problem);
    }
    problems_.push_back(r.problem);
  }
}

bool VisualPreview::render(Engine& engine) {
  rgb_.resize(static_cast<size_t>(kPreviewWidth) * kPreviewHeight * 3);
  for (size_t i = 0; i < rgb_.size(); ++i) rgb_[i] = kBackground[i % 3];
  if (!root_ || !deviceReady(engine)) return false;
  FramePresenter& presenter = engine.platform->presenter;
  gfx::Renderer& renderer = *presenter.renderer();
  gfx::BackSurface& surface = presenter.backSurface();
  const int32_t sw = surface.width(), sh = surface.height();
  // The preview takes the same share of the back surface as of the editor's screen.
  const int32_t vw = sw, vh = std::max(1, sh * kPreviewHeight / kUiHeight);

  // The camera keeps the whole frame in view: the sphere around the parts' box fits the
  // view's height, the shorter side.
  glm::vec3 low(0.0f), high(0.0f);
  bool any = false;
  for (const auto& mesh : parts_->meshes())
    for (const glm::vec3& v : mesh->vertices()) {
      low = any ? glm::min(low, v) : v;
      high = any ? glm::max(high, v) : v;
      any = true;
    }
  const glm::vec3 centre = (low + high) * 0.5f;
  const float radius = std::max(glm::length(high - low) * 0.5f, 0.01f);
  const float tanHalfHeight =
      kFieldRatio * static_cast<float>(std::min(vw, vh)) / static_cast<float>(std::max(vw, vh));
  const float distance = radius * 1.1f / std::sin(std::atan(tanHalfHeight));
  const glm::vec3 eye = centre + kViewFrom * distance;
  camera_->setPosition(nullptr, eye);
  camera_->setOrientation(nullptr, glm::normalize(centre - eye), glm::vec3(0.0f, 1.0f, 0.0f));

  gfx::Viewport viewport(0, 0, vw, vh);
  viewport.setCamera(camera_);
  viewport.setBack(distance + radius * 4.0f + 1.0f);
  const float front = std::max(distance - radius * 2.0f, distance * 0.02f);
  viewport.setFront(front);
  viewport.setField(front * kFieldRatio);

  surface.bind();
  renderer.fill(viewport, sh, backgroundColour());
  renderer.render(viewport, *root_, sh);
  const std::vector<uint8_t> pixels = surface.readPixels();
  for (int32_t y = 0; y < kPreviewHeight; ++y) {
    const int32_t sy = std::min(vh - 1, y * vh / kPreviewHeight);
    for (int32_t x = 0; x < kPreviewWidth; ++x) {
      const int32_t sx = std::min(vw - 1, x * vw / kPreviewWidth);
      const uint8_t* in = pixels.data() + (static_cast<size_t>(sy) * sw + sx) * 4;
      uint8_t* out = rgb_.data() + (static_cast<size_t>(y) * kPreviewWidth + x) * 3;
      out[0] = in[0], out[1] = in[1], out[2] = in[2];
    }
  }
  return true;
}

std::optional<std::array<int32_t, 3>> VisualPreview::colourAt(int32_t x, int32_t y) const {
  if (rgb_.empty() || x < 0 || y < 0 || x >= kPreviewWidth || y >= kPreviewHeight) return std::nullopt;
  const uint8_t* p = rgb_.data() + (static_cast<size_t>(y) * kPreviewWidth + x) * 3;
  return std::array<int32_t, 3>{p[0], p[1], p[2]};
}

std::shared_ptr<const Model3ds> VisualPreview::model(const std::string& path, std::string& problem) {
  return partModel(files_, path, problem);
}

std::shared_ptr<const Picture> VisualPreview::texture(const std::string& path, std::string& problem) {
  return partPicture(files_, path, problem);
}

}  // namespace quarn
