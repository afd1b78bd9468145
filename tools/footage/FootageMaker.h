#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "footage/FootageScript.h"
#include "platform/camera/CameraPicture.h"
#include "platform/camera/SyntheticMotion.h"
#include "platform/camera/SyntheticPainter.h"

namespace tobbel::footage {

// Draws test footage picture by picture: the child walks in from the picture's right edge to its
// middle over the first kEntrySeconds, then moves by the script from kScriptStart on. Optional:
// sensor noise, the light dimming and coming back, a second child in other clothes walking
// through behind, the child near or far from the camera. The truth is the script's moves at the
// footage's own times.
class FootageMaker {
 public:
  static constexpr double kEntrySeconds = 1.5;
  static constexpr double kScriptStart = 2.0;

  enum class Distance { Near, Middle, Far };
  struct Settings {
    int width = 640;
    int height = 480;
    double fps = 30.0;
    Distance distance = Distance::Middle;
    float noise = 0.0F;   // 0..1 of a channel's range
    bool light = false;   // dims to 70% for a while every kLightPeriod seconds
    bool walker = false;  // a second child walks through every kWalkerPeriod seconds
  };
  struct Move {
    double seconds = 0.0;  // footage time of the move's start
    std::string move;      // the script's word
  };

  static constexpr double kLightPeriod = 40.0;
  static constexpr double kWalkerPeriod = 22.0;
  static constexpr double kWalkerSeconds = 5.0;

  FootageMaker(Settings settings, FootageScript script, std::string& error);

  [[nodiscard]] int Frames() const { return frames_; }
  [[nodiscard]] double Seconds(int frame) const { return frame / settings_.fps; }
  [[nodiscard]] const std::vector<Move>& Truth() const { return truth_; }
  [[nodiscard]] const Settings& Options() const { return settings_; }
  // The child's own figure at a footage time (for checks on where the box should be).
  [[nodiscard]] SyntheticFigure Child(double seconds) const;
  // The walker's middle across the picture at a footage time, or a negative value when none.
  [[nodiscard]] float WalkerX(double seconds) const;

  void Draw(int frame, CameraPicture& picture);

 private:
  Settings settings_;
  SyntheticMotion motion_;
  SyntheticPainter painter_;
  std::vector<Move> truth_;
  int frames_ = 0;
};

}  // namespace tobbel::footage
