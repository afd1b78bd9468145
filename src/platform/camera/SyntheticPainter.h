#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/camera/CameraPicture.h"

namespace tobbel {

// One child in a drawn camera picture. Places are fractions of the picture (0..1, y down), so
// a figure looks the same at any picture size. Sides are the child's own: the camera faces the
// child, so its right arm is on the picture's left.
struct SyntheticFigure {
  using Rgb = std::array<std::uint8_t, 3>;

  float centerX = 0.5F;
  float feetY = 0.93F;   // where the feet touch the floor
  float height = 0.62F;  // standing height; a nearer child is taller and stands lower
  float lift = 0.0F;     // a jump: how far the whole figure is off the floor
  float crouch = 0.0F;   // 0 upright .. 1 deep squat
  // Upper arms: 0 hanging .. 1 straight up; the forearm's swing in radians from the upper arm.
  float rightArmRaise = 0.0F;
  float leftArmRaise = 0.0F;
  float rightForearmSwing = 0.0F;
  float leftForearmSwing = 0.0F;
  Rgb shirt = {214, 64, 52};
  Rgb trousers = {48, 70, 140};
  Rgb skin = {238, 196, 160};
};

// What changes the whole picture: the light (a factor on every channel) and sensor noise (the
// largest change of a channel, in 0..1 of its range; the same seed gives the same noise).
struct SyntheticLook {
  float brightness = 1.0F;
  float noise = 0.0F;
  std::uint32_t noiseSeed = 1;
};

// Draws camera pictures in memory: a plain room and children in it. Used by the synthetic camera
// and by whatever makes test footage (more figures, near and far ones, light and noise).
// The empty room is drawn once per size and copied under the figures.
class SyntheticPainter {
 public:
  // Paints into a picture already sized by the caller; the figures in order, later in front.
  void Paint(std::span<const SyntheticFigure> figures, const SyntheticLook& look,
             CameraPicture& picture);

 private:
  void PaintRoom(int width, int height);

  CameraPicture room_;
};

}  // namespace tobbel
