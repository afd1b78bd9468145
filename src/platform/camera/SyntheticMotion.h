#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera/SyntheticPainter.h"

namespace tobbel {

// How the synthetic camera's child moves over game time. Without a script the child waves
// for kDefaultWaveSeconds and then stands in the middle. A script is timed lines
// "SECONDS left|right|jump|squat|wave|leave|return" ('#' starts a comment): left and right are
// the child's own sides, a step of a third of the picture (so to the picture's right for
// "left", the camera facing the child), kept within the outer thirds' middles; a jump and a
// squat take under a second, a wave kScriptWaveSeconds; leave walks out of the picture at the
// nearer edge, return walks back to where the child stood.
class SyntheticMotion {
 public:
  enum class Move { Left, Right, Jump, Squat, Wave, Leave, Return };
  struct Step {
    double seconds = 0.0;
    Move move = Move::Wave;
    double duration = 0.0;
  };

  static constexpr double kDefaultWaveSeconds = 20.0;
  static constexpr double kScriptWaveSeconds = 3.0;
  static constexpr double kStepSeconds = 0.4;
  static constexpr double kJumpSeconds = 0.6;
  static constexpr double kSquatSeconds = 0.8;
  static constexpr double kWalkSeconds = 1.0;
  static constexpr float kStepWidth = 1.0F / 3.0F;

  [[nodiscard]] static SyntheticMotion Default();
  // nullopt with "line N: ..." in error for a line that is not "SECONDS MOVE".
  [[nodiscard]] static std::optional<SyntheticMotion> Parse(std::string_view text,
                                                            std::string& error);
  [[nodiscard]] static std::optional<SyntheticMotion> Load(const std::filesystem::path& file,
                                                           std::string& error);

  // The child at that game time.
  [[nodiscard]] SyntheticFigure PoseAt(double seconds) const;
  [[nodiscard]] const std::vector<Step>& Steps() const { return steps_; }

 private:
  std::vector<Step> steps_;  // by time
};

}  // namespace tobbel
