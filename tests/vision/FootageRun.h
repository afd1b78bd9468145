#pragma once

#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "footage/FootageMaker.h"
#include "platform/camera/JpegEncoder.h"
#include "vision/PhaseRunner.h"

namespace tobbel::test {

#ifdef TOBBEL_SHORT_FOOTAGE
inline constexpr bool kShortFootage = true;
#else
inline constexpr bool kShortFootage = false;
#endif

// Footage of the maker through a real JPEG round trip into the analysis, as the game would ask
// for it, with the truth beside it.
struct FootageRun {
  footage::FootageMaker maker;
  std::vector<vision::PhaseRunner::Frame> frames;

  FootageRun(const footage::FootageMaker::Settings& settings, const footage::FootageScript& script)
      : maker(settings, script, error) {
    JpegEncoder encoder;
    CameraPicture picture;
    vision::PhaseRunner runner;
    for (int f = 0; f < maker.Frames(); ++f) {
      maker.Draw(f, picture);
      const auto jpeg = encoder.Encode(picture.rgba, picture.width, picture.height);
      const cv::Mat bytes(1, static_cast<int>(jpeg.size()), CV_8U,
                          const_cast<std::uint8_t*>(jpeg.data()));
      frames.push_back(runner.Next(cv::imdecode(bytes, cv::IMREAD_COLOR), maker.Seconds(f)));
    }
  }
  std::string error;
};

// The action code a scripted move should give; -1 for words that are no action.
inline int Expected(const std::string& move) {
  if (move == "jump") return 20003;
  if (move == "squat") return 20004;
  if (move == "left") return 20002;   // the child's left: towards the picture's right
  if (move == "right") return 20001;  // the child's right: towards the picture's left
  return -1;
}

// How the actions of a run compare with the truth. Between a walk out of the picture and the
// lock after the return nothing is scored: the child walking out may read as a step.
struct Score {
  static constexpr double kWithin = 0.3;

  int moves = 0;
  int found = 0;  // moves whose action came once, in time
  int actions = 0;
  int right = 0;  // actions that belong to a move
  std::vector<std::string> faults;

  explicit Score(const FootageRun& run) {
    const auto& truth = run.maker.Truth();
    std::vector<std::pair<double, double>> ignored;  // leave .. next lock
    for (std::size_t i = 0; i < truth.size(); ++i) {
      if (truth[i].move != "leave") continue;
      double until = 1e9;
      for (const auto& f : run.frames)
        if (f.seconds > truth[i].seconds && f.phase == vision::PhaseRunner::Phase::Lock &&
            f.locked) {
          until = f.seconds;
          break;
        }
      ignored.emplace_back(truth[i].seconds, until);
    }
    auto isIgnored = [&](double t) {
      for (const auto& [a, b] : ignored)
        if (t >= a && t <= b) return true;
      return false;
    };
    std::vector<bool> used(run.frames.size(), false);
    for (const auto& m : truth) {
      const int code = Expected(m.move);
      if (code < 0 || isIgnored(m.seconds)) continue;
      ++moves;
      int hits = 0;
      for (std::size_t i = 0; i < run.frames.size(); ++i) {
        const auto& f = run.frames[i];
        if (f.seconds < m.seconds || f.seconds > m.seconds + kWithin) continue;
        if (static_cast<int>(f.action) != code) continue;
        used[i] = true;
        ++hits;
      }
      if (hits == 1) ++found;
      if (hits != 1) {
        std::ostringstream out;
        out << m.move << " at " << m.seconds << " s gave " << hits << " actions " << code
            << " within " << kWithin << " s";
        faults.push_back(out.str());
      }
    }
    for (std::size_t i = 0; i < run.frames.size(); ++i) {
      const auto& f = run.frames[i];
      if (f.action == vision::ActionCode::None || isIgnored(f.seconds)) continue;
      ++actions;
      if (used[i]) {
        ++right;
      } else {
        std::ostringstream out;
        out << "action " << static_cast<int>(f.action) << " at " << f.seconds
            << " s belongs to no move";
        faults.push_back(out.str());
      }
    }
  }
  [[nodiscard]] double Precision() const { return actions > 0 ? double(right) / actions : 1.0; }
  [[nodiscard]] double Recall() const { return moves > 0 ? double(found) / moves : 1.0; }
  [[nodiscard]] std::string Faults() const {
    std::string all;
    for (const auto& f : faults)
      all += "  " + f + "\n";
    return all;
  }
};

}  // namespace tobbel::test
