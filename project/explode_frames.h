#pragma once
// The explode generator's simulation: a model's faces flying apart, frame by frame.
//
// Every face is detached (given its own three vertices) and moves as a rigid triangle about
// its centre. At the start each face draws from the settings (project/explode_script.h) a
// speed, a spin and two angles; its flight starts along its outward direction (from the
// model's centre to the face's centre, straight up for a face at the centre) tilted by the x
// angle about the x axis and then turned by the z angle about the z axis (the angles' sines
// and cosines read from the SineTable). One step per frame: the centre moves by the velocity,
// gravity lowers the velocity's z, the velocity and the spin are damped by the stored air
// density / 50000, and the face turns by its spin about the axis across its flight (the cross
// product of the flight with z; the x axis for a flight along z). Frame 1 is the model at
// rest; frame f is the state after f - 1 steps. Draws are reproducible: the same model and
// settings always give the same frames.

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project/explode_script.h"
#include "project/model_3ds.h"

namespace quarn {

class ExplodeSimulation {
 public:
  // `sineTable` holds the 3600 entries of the SineTable (sin(i/8 degree) * 32768).
  ExplodeSimulation(const Model3ds& model, const ExplodeSettings& settings,
                    std::span<const int32_t> sineTable);
  // The model as it stands now, its faces detached.
  Model3ds model() const;
  void step();
  int32_t faceCount() const { return static_cast<int32_t>(faces_.size()); }

 private:
  struct Face {
    std::array<double, 3> centre;
    std::array<std::array<double, 3>, 3> offsets;  // the corners from the centre
    std::array<double, 3> velocity;
    std::array<double, 3> axis;
    double spin;   // degrees per step
    double angle;  // degrees turned so far
    double keep;   // share of velocity and spin kept each step
    size_t mesh;
  };
  std::vector<Face> faces_;
  std::vector<std::string> meshNames_;
  double gravity_ = 0;
};

// Explodes the model of the visual's first part: writes the frames the settings ask for as
// `.3ds` files named after the visual with a three-digit number ("ball001.3ds" ...), each
// staged, then rewrites the visual (crash-safe) with one frame per file, each frame the first
// part's line pointing at its file. Nothing is written when the visual or its model cannot be
// read. Answers the frames written, or -1 with `problem` set.
int32_t explodeVisual(std::string_view visualPath, std::string_view baseDirectory,
                      const ExplodeSettings& settings, std::span<const int32_t> sineTable,
                      std::string& problem);

}  // namespace quarn
