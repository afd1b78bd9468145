/*
 * Turns a timed script into the pose of a figure at a given moment. Parse reads the lines into
 * steps sorted by time; PoseAt replays them from the beginning up to the asked time and keeps
 * nothing between calls, so times may be asked for in any order. Walks build on one another's
 * position, while for a jump, squat or wave only the latest start counts.
 */
#include "platform/camera/SyntheticMotion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>

namespace tobbel {
namespace {

// With steps of a third from the middle at 1/2, one step reaches either limit and a further one is
// held there.
constexpr float kLeftmost = 1.0F / 6.0F;
constexpr float kRightmost = 5.0F / 6.0F;
constexpr float kJumpHeight = 0.12F;
constexpr float kWaveRaise = 0.72F;
// The forearm's largest turn to either side, in radians.
constexpr float kWaveSwing = 0.55F;
constexpr double kWavesPerSecond = 2.0;

struct MoveName {
  std::string_view name;
  SyntheticMotion::Move move;
  double duration;
};

// Script words are matched exactly, in lower case. The duration is copied into the step, but
// PoseAt times jumps and squats by the constants themselves, so those entries must stay in
// agreement with it. A new move needs a row here and a case there.
constexpr MoveName kMoves[] = {
    {"left", SyntheticMotion::Move::Left, SyntheticMotion::kStepSeconds},
    {"right", SyntheticMotion::Move::Right, SyntheticMotion::kStepSeconds},
    {"jump", SyntheticMotion::Move::Jump, SyntheticMotion::kJumpSeconds},
    {"squat", SyntheticMotion::Move::Squat, SyntheticMotion::kSquatSeconds},
    {"wave", SyntheticMotion::Move::Wave, SyntheticMotion::kScriptWaveSeconds},
    {"leave", SyntheticMotion::Move::Leave, SyntheticMotion::kWalkSeconds},
    {"return", SyntheticMotion::Move::Return, SyntheticMotion::kWalkSeconds},
};

// Dropping '\r' lets scripts with Windows line ends parse. The result is a view into s.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// 0..1 over a move, eased at both ends.
double Progress(double now, double start, double duration) {
  // Avoids a division by zero and counts as finished, which is how an untouched Walk stands at its
  // target.
  if (duration <= 0.0) return 1.0;
  const double u = std::clamp((now - start) / duration, 0.0, 1.0);
  // Slow at both ends: a quarter of the time covers about 0.16 of the way, half the time covers
  // 0.5.
  return u * u * (3.0 - (2.0 * u));
}

// The child's place across the picture: one walk at a time, a new one starting from wherever
// the last one had got to.
struct Walk {
  double start = -std::numeric_limits<double>::infinity();
  double duration = 0.0;
  float from = 0.5F;
  float to = 0.5F;

  [[nodiscard]] float At(double now) const {
    return from + static_cast<float>((to - from) * Progress(now, start, duration));
  }
  void Begin(double now, float target, double length) {
    // Has to come first: At still needs the old target, start and duration.
    from = At(now);
    to = target;
    start = now;
    duration = length;
  }
};

}  // namespace

SyntheticMotion SyntheticMotion::Default() {
  SyntheticMotion motion;
  motion.steps_.push_back({0.0, Move::Wave, kDefaultWaveSeconds});
  return motion;
}

std::optional<SyntheticMotion> SyntheticMotion::Parse(std::string_view text, std::string& error) {
  SyntheticMotion motion;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const auto end = text.find('\n');
    // When nothing is found the position is npos, and substr then takes all that is left; this
    // covers a last line without '\n' and, below, a line without '#'.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto space = line.find_first_of(" \t");
    const std::string_view secondsText = line.substr(0, space);
    const std::string_view word =
        space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
    double seconds = 0.0;
    const auto [ptr, ec] =
        std::from_chars(secondsText.data(), secondsText.data() + secondsText.size(), seconds);
    // The number must fill the whole word, so "1.5s" is refused. from_chars also accepts "inf" and
    // "nan", hence the check for a finite value.
    if (ec != std::errc() || ptr != secondsText.data() + secondsText.size() ||
        !std::isfinite(seconds) || seconds < 0.0) {
      error = "line " + std::to_string(number) + ": '" + std::string(secondsText) +
              "' is no time in seconds";
      return std::nullopt;
    }
    const auto* found = std::find_if(std::begin(kMoves), std::end(kMoves),
                                     [word](const MoveName& m) { return m.name == word; });
    if (found == std::end(kMoves)) {
      error = "line " + std::to_string(number) + ": '" + std::string(word) +
              "' is not one of left right jump squat wave leave return";
      return std::nullopt;
    }
    motion.steps_.push_back({seconds, found->move, found->duration});
  }
  // Lines may stand in any order in the script. Steps at the same second keep their script order,
  // which matters because PoseAt applies them one after another.
  std::stable_sort(motion.steps_.begin(), motion.steps_.end(),
                   [](const Step& a, const Step& b) { return a.seconds < b.seconds; });
  return motion;
}

std::optional<SyntheticMotion> SyntheticMotion::Load(const std::filesystem::path& file,
                                                     std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The steps hold no views into the text, so the temporary string may go.
  std::optional<SyntheticMotion> motion = Parse(text.str(), error);
  if (!motion) error = file.string() + ": " + error;
  return motion;
}

SyntheticFigure SyntheticMotion::PoseAt(double seconds) const {
  SyntheticFigure figure;
  Walk walk;
  bool away = false;
  float standing = 0.5F;  // where the child stood before leaving
  double jump = -1.0;
  double squat = -1.0;
  double waveStart = -1.0;
  double waveEnd = -1.0;
  for (const Step& step : steps_) {
    // Relies on the steps being sorted: everything after this one lies in the future too.
    if (step.seconds > seconds) break;
    const double at = step.seconds;
    switch (step.move) {
      case Move::Left:
      case Move::Right: {
        if (away) break;
        // The camera faces the child: the child's left is the picture's right.
        const float delta = step.move == Move::Left ? kStepWidth : -kStepWidth;
        // Two "left" steps at 0 and 0.2 s: the second starts at about 0.67, halfway through the
        // first, and aims for 1.0, which is clamped to 5/6.
        walk.Begin(at, std::clamp(walk.At(at) + delta, kLeftmost, kRightmost), step.duration);
        break;
      }
      case Move::Leave:
        if (away) break;
        // The place at this very moment, even in the middle of a step, is where a later return
        // leads.
        standing = walk.At(at);
        // Both targets lie beyond the picture's edges; from the exact middle the walk goes right.
        walk.Begin(at, standing < 0.5F ? -0.3F : 1.3F, step.duration);
        away = true;
        break;
      case Move::Return:
        if (!away) break;
        walk.Begin(at, standing, step.duration);
        away = false;
        break;
      case Move::Jump:
        jump = at;
        break;
      case Move::Squat:
        squat = at;
        break;
      case Move::Wave:
        waveStart = at;
        waveEnd = at + step.duration;
        break;
    }
  }
  figure.centerX = walk.At(seconds);
  // Script times are never negative, so -1 means that no jump has begun.
  if (jump >= 0.0 && seconds < jump + kJumpSeconds) {
    const double u = (seconds - jump) / kJumpSeconds;
    // A parabola that is 0 at take-off and landing and peaks at 0.12 after 0.3 s.
    figure.lift = static_cast<float>(kJumpHeight * 4.0 * u * (1.0 - u));
  }
  // Half a sine wave: fully down after 0.4 s, upright again at 0.8 s.
  if (squat >= 0.0 && seconds < squat + kSquatSeconds) {
    figure.crouch =
        static_cast<float>(std::sin(std::numbers::pi * (seconds - squat) / kSquatSeconds));
  }
  if (waveStart >= 0.0 && seconds < waveEnd) {
    figure.rightArmRaise = kWaveRaise;
    // Two full swings a second: 0.125 s after the start the forearm is turned by 0.55, at 0.25 s
    // it is back in line.
    figure.rightForearmSwing = static_cast<float>(
        kWaveSwing * std::sin(2.0 * std::numbers::pi * kWavesPerSecond * (seconds - waveStart)));
  }
  return figure;
}

}  // namespace tobbel
