/*
 * Builds each picture from a painted wall, a child cut from one PoseAtlas and, if asked, a
 * passer-by cut from another. The constructor checks the script, loads the pictures and settles
 * scale_ and stand_, on which the drawing rests; if it leaves text in error, the object is not
 * ready to draw. PoseAt works out pose and shift from the time alone, so HipsAt can answer for a
 * moment without drawing it. Draw also takes numbers from noise_, so the shake depends on the
 * pictures drawn before.
 */
#include "footage/RenderedFootage.h"
#include "footage/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <set>

#include "footage/WebcamFaults.h"

namespace tobbel::footage {

namespace {

// The walls' paint, BGR, over the grey of the photograph's wall (0: the photograph as it is).
const cv::Scalar kPaint[RenderedFootage::kRooms] = {
    {1, 1, 1}, {1.25, 0.95, 0.7}, {0.75, 1.15, 0.85}, {0.85, 0.85, 1.25}};

}  // namespace

std::string RenderedFootage::DefaultRenderDir() {
  return TOBBEL_RENDERED_DIR;
}

// The number wraps both ways, so person + 1 names another child even after the last: 3 gives ana,
// and -1 becomes -1 + 3 = 2, cleo.
const char* RenderedFootage::PersonName(int person) {
  static const char* const kNames[kPeople] = {"ana", "ben", "cleo"};
  return kNames[((person % kPeople) + kPeople) % kPeople];
}

// error must come in empty, since text already in it reads as a failed atlas.
RenderedFootage::RenderedFootage(Settings settings, FootageScript script, std::string& error)
    : settings_(std::move(settings)), noise_(settings_.seed) {
  const std::set<std::string> made = {"wave", "jump", "squat", "left", "right"};
  double end = 1.0;
  for (const FootageScript::Line& l : script.Lines()) {
    if (made.count(l.move) == 0) {
      error = "rendered footage makes only wave, jump, squat, left and right, not " + l.move;
      return;
    }
    truth_.push_back({l.seconds, l.move});
    // One second is enough for the other moves: the squat takes 0.3 + 0.4 + 0.3 = 1 s, the jump
    // 0.77 s.
    end = std::max(end, l.seconds + (l.move == "wave" ? kWaveSeconds : 1.0));
  }
  // A last wave at 4 s ends at 6 s; with 1.5 s of rest that makes 7.5 * 30 = 225 pictures.
  frames_ = static_cast<int>((end + 1.5) * settings_.fps);
  if (settings_.room < 0 || settings_.room >= kRooms) {
    error = "no room " + std::to_string(settings_.room);
    return;
  }
  const std::string dir = settings_.renderDir.empty() ? DefaultRenderDir() : settings_.renderDir;
  child_ = std::make_unique<PoseAtlas>(dir, PersonName(settings_.person), error);
  if (!error.empty()) return;
  walker_ = std::make_unique<PoseAtlas>(dir, PersonName(settings_.person + 1), error);
  if (!error.empty()) return;

  // The room: the wall and door between the two players of a photograph, painted.
  const cv::Mat roomPhoto = cv::imread(settings_.photoDir + "/basketball1.png", cv::IMREAD_COLOR);
  if (roomPhoto.empty()) {
    error = "the photograph of a room in " + settings_.photoDir + " is missing (opencv-doc)";
    return;
  }
  const cv::Mat wall = roomPhoto(
      cv::Rect(roomPhoto.cols * 3 / 10, 0, roomPhoto.cols * 4 / 10, roomPhoto.rows * 9 / 10));
  cv::resize(wall, room_, cv::Size(settings_.width, settings_.height), 0, 0, cv::INTER_CUBIC);
  if (settings_.room != 0) cv::multiply(room_, kPaint[settings_.room], room_);

  // How big the child stands: far, in the middle, near (head to knees) or close (the head at
  // the top edge, the hips low: the waving hand goes out at the top, the knees and feet at the
  // bottom).
  const PoseAtlas::Cell& stand = child_->At("stand");
  const auto& j = stand.joints;
  hips_ = j.at("hips");
  const cv::Point2f shoulders = (j.at("lshoulder") + j.at("rshoulder")) * 0.5F;
  size_ = static_cast<float>(cv::norm(hips_ - shoulders));
  // Counts crouch pictures from shallow to deep and stops at the first that is missing or too
  // deep. With drops of 0.05, 0.21 and 0.44 and a crouch of 0.3, the limit is 0.32 and two are
  // used.
  while (crouches_ < 3) {
    const std::string next = "crouch_" + std::to_string(crouches_);
    if (!child_->Has(next) ||
        child_->At(next).joints.at("hips").y - hips_.y > (settings_.crouch + 0.02F) * size_)
      break;
    ++crouches_;
  }
  const float top = stand.inPicture.y;
  const float feet = top + static_cast<float>(stand.inAtlas.height);
  const float knees = std::max(j.at("lknee").y, j.at("rknee").y);
  const auto h = static_cast<float>(settings_.height);
  const float middle = settings_.width * 0.5F;
  // Each case takes the scale from a part of the figure, then sets the hips so that one point
  // lands at a chosen height. Middle, at 480 high, gives a figure of 384 pixels with the feet at
  // 456.
  switch (settings_.distance) {
    case Distance::Far:
      scale_ = 0.42F * h / (feet - top);
      stand_ = {middle, 0.9F * h - (feet - hips_.y) * scale_};
      break;
    case Distance::Middle:
      scale_ = 0.8F * h / (feet - top);
      stand_ = {middle, 0.95F * h - (feet - hips_.y) * scale_};
      break;
    case Distance::Close:
      scale_ = 0.92F * h / (hips_.y - top);
      stand_ = {middle, 0.9F * h};
      break;
    case Distance::Near:
      scale_ = 1.0F * h / (knees - top);
      stand_ = {middle, 1.02F * h - (knees - hips_.y) * scale_};
      break;
  }
}

// Goes through the whole script: shifts add up, but the pose is overwritten, so where two moves
// overlap the later line decides it.
std::string RenderedFootage::PoseAt(double t, cv::Point2f& moved) const {
  moved = {0.0F, 0.0F};
  std::string pose = "stand";
  const auto w = static_cast<float>(settings_.width);
  const std::string arm = settings_.rightArm ? "R" : "L";
  const std::string style = settings_.highWave ? "high" : "side";
  for (const Move& m : truth_) {
    const double in = t - m.seconds;
    if (m.move == "left" || m.move == "right") {
      // The child's own left is the picture's right.
      moved.x += (m.move == "left" ? 1.0F : -1.0F) * (w / 3.0F) * Ease(t, m.seconds, kStepSeconds);
      // At 0.2 s the step is at 1.5 of 3, so picture 1; min keeps rounding at the end from asking
      // for a fourth.
      if (in >= 0 && in < kStepSeconds)
        pose = "step_" + std::string(m.move == "left" ? "L" : "R") + "_" +
               std::to_string(std::min(2, static_cast<int>(in / kStepSeconds * 3)));
    } else if (m.move == "jump" && in >= 0) {
      if (in < kCrouchSeconds) {
        // With two crouch pictures, 0.06 s gives 0.5 * 2 = 1, the deeper. With none the child
        // stands, yet the take-off still waits out kCrouchSeconds.
        const int deep = static_cast<int>(in / kCrouchSeconds * crouches_);
        if (crouches_ > 0) pose = "crouch_" + std::to_string(std::min(crouches_ - 1, deep));
      } else if (in < kCrouchSeconds + kAirSeconds) {
        // Picture y grows downward, so the rise is subtracted. Scaled body sizes keep the jump in
        // proportion at each distance.
        moved.y -= 0.6F * size_ * scale_ * Bell(in, kCrouchSeconds, kAirSeconds);
        const double air = in - kCrouchSeconds;
        pose = air < 0.05 || air > kAirSeconds - 0.05 ? "stand" : "air";
      } else if (in < kCrouchSeconds + kAirSeconds + kLandSeconds) {
        const float c = Bell(in, kCrouchSeconds + kAirSeconds, kLandSeconds);
        pose = c > 0.5F ? "crouch_1" : "crouch_0";
      }
    } else if (m.move == "squat" && in >= 0 && in < 2 * kSquatDown + kSquatHold) {
      const float q =
          Ease(in, 0.0, kSquatDown) * (1.0F - Ease(in, kSquatDown + kSquatHold, kSquatDown));
      // Full depth gives 5 - 1 = squat_4, half gives lround(2.5) - 1 = squat_2, and below a tenth
      // the -1 leaves the child standing.
      const int step = static_cast<int>(std::lround(q * 5.0F)) - 1;
      if (step >= 0) pose = "squat_" + std::to_string(step);
    } else if (m.move == "wave" && in >= 0 && in <= kWaveSeconds) {
      // The time to the nearer end of the wave, so the arm comes down through the same two
      // pictures as it goes up, in reverse.
      const double edge = std::min(in, kWaveSeconds - in);
      if (edge < 0.1) {
        pose = "wave_" + arm + "_" + style + "_up0";
      } else if (edge < 0.2) {
        pose = "wave_" + arm + "_" + style + "_up1";
      } else {
        // Six pictures of the swing, twice a second.
        const int phase = static_cast<int>(std::floor(in * 12.0 + 0.5)) % 6;
        // 0.25 s in gives floor(3.5) = 3; at 0.5 s the count reaches 6 and wraps to 0.
        pose = "wave_" + arm + "_" + style + "_" + std::to_string(phase);
      }
    }
  }
  return pose;
}

// Adds how far the pose's hips lie from the standing ones, so a squat lowers the answer though
// stand_ and moved stay the same.
cv::Point2f RenderedFootage::HipsAt(double seconds) const {
  cv::Point2f moved;
  const PoseAtlas::Cell& cell = child_->At(PoseAt(seconds, moved));
  return stand_ + moved + (cell.joints.at("hips") - hips_) * scale_;
}

void RenderedFootage::Place(cv::Mat& canvas, const PoseAtlas& atlas, const PoseAtlas::Cell& cell,
                            cv::Point2f from, cv::Point2f to, float scale) {
  // The cell's corner lands at `to + (corner - from) * scale`; only the part inside is warped.
  const cv::Point2f corner = to + (cell.inPicture - from) * scale;
  const cv::Rect2f onCanvas(corner.x, corner.y, cell.inAtlas.width * scale,
                            cell.inAtlas.height * scale);
  // Floor and the 2 extra pixels cover fractional edges: from 10.7 with a width of 20.5 the area
  // spans 10 to 33, past the true end at 31.2.
  const cv::Rect area = cv::Rect(cvFloor(onCanvas.x), cvFloor(onCanvas.y),
                                 cvCeil(onCanvas.width) + 2, cvCeil(onCanvas.height) + 2) &
                        cv::Rect(0, 0, canvas.cols, canvas.rows);
  if (area.empty()) return;
  // The shift is relative to the area: a corner at -12.4 with the area at 0 keeps -12.4, which
  // drops the columns left of the picture.
  const cv::Matx23f where(scale, 0, corner.x - static_cast<float>(area.x), 0, scale,
                          corner.y - static_cast<float>(area.y));
  cv::Mat colour;
  cv::Mat alpha;
  cv::warpAffine(atlas.Colour()(cell.inAtlas), colour, where, area.size(), cv::INTER_LINEAR,
                 cv::BORDER_CONSTANT);
  cv::warpAffine(atlas.Alpha()(cell.inAtlas), alpha, where, area.size(), cv::INTER_LINEAR,
                 cv::BORDER_CONSTANT);
  cv::Mat out = canvas(area);
  for (int y = 0; y < out.rows; ++y) {
    auto* o = out.ptr<cv::Vec3b>(y);
    const auto* in = colour.ptr<cv::Vec3b>(y);
    const auto* a = alpha.ptr<float>(y);
    for (int x = 0; x < out.cols; ++x) {
      // Beyond the cell the warp's border gives coverage 0, so the background stays there.
      // Elsewhere 0.25 takes 100 towards 200 as far as 125.
      if (a[x] <= 0.0F) continue;
      for (int c = 0; c < 3; ++c)
        o[x][c] = cv::saturate_cast<uchar>(o[x][c] + (in[x][c] - o[x][c]) * a[x]);
    }
  }
}

void RenderedFootage::Draw(int frame, cv::Mat& bgr) {
  const double t = Seconds(frame);
  const auto w = static_cast<float>(settings_.width);
  const auto h = static_cast<float>(settings_.height);
  bgr = room_.clone();
  if (settings_.lamp && t > frames_ / settings_.fps * 0.5) {
    // A lamp switched on: brighter, warmer, and the camera's exposure catching up.
    const double since = t - frames_ / settings_.fps * 0.5;
    // The gain starts at 1.25 * 1.25 = 1.56 and settles at 1.25. Only the wall has been drawn by
    // now, so the figures do not take part.
    const double overshoot = 1.0 + 0.25 * std::exp(-since / 0.4);
    bgr.convertTo(bgr, -1, 1.25 * overshoot, 10);
    bgr += cv::Scalar(0, 8, 20);
  }
  const auto passer = [&] {
    // With passerFrom 2, at 5 s the phase is 3 and the hips are at -0.15 + 1.3 * 3 / 4 = 0.825 of
    // the width. The test on t is needed because fmod of a negative time is negative and would
    // pass the phase test.
    const double phase = std::fmod(t - settings_.passerFrom, 9.0);
    if (t < settings_.passerFrom || phase >= 4.0) return;
    const PoseAtlas::Cell& step =
        walker_->At("walk_" + std::to_string(static_cast<int>(std::floor(t * 8.0 / 0.9)) % 8));
    const PoseAtlas::Cell& tall = walker_->At("stand");
    const float s =
        (settings_.passerInFront ? 1.0F : 0.5F) * h / static_cast<float>(tall.inAtlas.height);
    const cv::Point2f hips = tall.joints.at("hips");
    const float feetBelowHips = tall.inPicture.y + static_cast<float>(tall.inAtlas.height) - hips.y;
    const float feet = settings_.passerInFront ? 1.12F * h : 0.82F * h;
    const cv::Point2f to(static_cast<float>(-0.15 + 1.3 * phase / 4.0) * w,
                         feet - feetBelowHips * s);
    Place(bgr, *walker_, step, hips, to, s);
  };
  // What is placed later covers what is there, so calling before or after the child decides who is
  // in front.
  if (settings_.passerBy && !settings_.passerInFront) passer();
  cv::Point2f moved;
  const std::string pose = PoseAt(t, moved);
  std::normal_distribution<float> shake(0.0F, 1.0F);
  const cv::Point2f offset(shake(noise_), shake(noise_));
  Place(bgr, *child_, child_->At(pose), hips_, stand_ + moved + offset, scale_);
  if (settings_.passerBy && settings_.passerInFront) passer();
  // The light falls on the room and the child alike; a dark room keeps the sensor's noise.
  if (settings_.warmLight) cv::multiply(bgr, cv::Scalar(0.7, 0.92, 1.12), bgr);
  // Dimming comes before the faults: at 0.15 a value of 200 drops to 30, while the grain added
  // afterwards keeps its strength.
  if (settings_.light != 1.0F) bgr.convertTo(bgr, -1, settings_.light, 0);
  WebcamFaults::Apply(bgr, t, frame);
}

}  // namespace tobbel::footage
