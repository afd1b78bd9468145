/*
 * Turns a timed script into painted pictures. The constructor parses the script's text into a
 * motion, copies its moves into the truth shifted by kScriptStart, and fixes the frame count. Draw
 * derives the positions from the frame's time through Child and WalkerX, so no position carries
 * over from an earlier picture, and hands figures and look to the painter.
 */
#include "footage/FootageMaker.h"

#include <algorithm>
#include <cmath>

namespace tobbel::footage {
namespace {

constexpr double kLightDownAt = 15.0;  // within each light period
constexpr double kLightUpAt = 30.0;
constexpr double kLightRamp = 0.5;
constexpr float kDim = 0.7F;
constexpr double kWalkerFirst = 8.0;

}  // namespace

FootageMaker::FootageMaker(Settings settings, FootageScript script, std::string& error)
    : settings_(settings) {
  std::optional<SyntheticMotion> motion = SyntheticMotion::Parse(script.Text(), error);
  if (motion) motion_ = std::move(*motion);
  for (const FootageScript::Line& l : script.Lines())
    truth_.push_back({kScriptStart + l.seconds, l.move});
  // One second is left after the script's end; an empty script gives (2 + 0 + 1) * 30 = 90 frames
  // at 30 fps.
  frames_ = static_cast<int>(std::ceil((kScriptStart + script.End() + 1.0) * settings_.fps));
}

SyntheticFigure FootageMaker::Child(double seconds) const {
  SyntheticFigure f = motion_.PoseAt(std::max(0.0, seconds - kScriptStart));
  if (seconds < kScriptStart) {
    const double u = std::clamp(seconds / kEntrySeconds, 0.0, 1.0);
    // With a pose centred at 0.5, 0.75 s gives u = 0.5 and a centre of 0.9. From 1.5 s to 2 s the
    // child waits in the motion's pose at time 0.
    f.centerX = static_cast<float>(1.3 + ((f.centerX - 1.3) * u));
  }
  switch (settings_.distance) {
    case Distance::Near:
      f.height = 0.80F;
      f.feetY = 0.98F;
      break;
    case Distance::Middle:
      break;
    case Distance::Far:
      f.height = 0.36F;
      f.feetY = 0.80F;
      break;
  }
  return f;
}

// Passes start at 8, 30, 52 s and so on. -1 means nobody, while -0.25 is a real place just off the
// edge, which is why Draw compares with -0.9 and not with 0.
float FootageMaker::WalkerX(double seconds) const {
  if (!settings_.walker || seconds < kWalkerFirst) return -1.0F;
  const double into = std::fmod(seconds - kWalkerFirst, kWalkerPeriod);
  if (into > kWalkerSeconds) return -1.0F;
  // Every other pass goes the other way.
  const bool back = static_cast<int>((seconds - kWalkerFirst) / kWalkerPeriod) % 2 == 1;
  const double u = into / kWalkerSeconds;
  return static_cast<float>(back ? 1.25 - (1.5 * u) : -0.25 + (1.5 * u));
}

void FootageMaker::Draw(int frame, CameraPicture& picture) {
  const double t = Seconds(frame);
  picture.Resize(settings_.width, settings_.height);
  std::vector<SyntheticFigure> figures;
  const SyntheticFigure child = Child(t);
  if (const float x = WalkerX(t); x > -0.9F) {
    // Farther back than the child, so smaller and standing higher; other clothes and hair.
    SyntheticFigure walker;
    walker.centerX = x;
    walker.height = child.height * 0.75F;
    walker.feetY = child.feetY - (0.12F * child.height);
    walker.shirt = {60, 150, 200};
    walker.trousers = {120, 110, 40};
    walker.skin = {150, 100, 70};
    figures.push_back(walker);
  }
  figures.push_back(child);
  SyntheticLook look;
  look.noise = settings_.noise;
  look.noiseSeed = static_cast<std::uint32_t>(frame) * 2654435761U + 1U;
  if (settings_.light) {
    const double into = std::fmod(t, kLightPeriod);
    double dim = 0.0;
    // At 15.25 s dim is 0.5, so brightness is 1 - 0.3 * 0.5 = 0.85.
    if (into >= kLightDownAt && into < kLightUpAt)
      dim = std::min(1.0, (into - kLightDownAt) / kLightRamp);
    else if (into >= kLightUpAt)
      dim = std::max(0.0, 1.0 - ((into - kLightUpAt) / kLightRamp));
    look.brightness = static_cast<float>(1.0 - ((1.0 - kDim) * dim));
  }
  painter_.Paint(figures, look, picture);
}

}  // namespace tobbel::footage
