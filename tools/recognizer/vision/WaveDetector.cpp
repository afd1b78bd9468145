/*
 * Each call reduces one picture to a sample: where the body stands, whether an arm is up beside
 * it, and whether that arm's pixels changed. Samples from the last kSeconds stay in samples_, and
 * the answer is judged afresh from that window, so calls need rising times and one detector per
 * person. Enough samples must show a raised, moving arm and a still body before the arm's path is
 * searched for a turn.
 */
#include "vision/WaveDetector.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace tobbel::vision {
namespace {

// Pixels set and their mean x over one region.
struct Count {
  int pixels = 0;
  double meanX = 0.0;
};

Count Measure(const cv::Mat& mask, const cv::Rect& region) {
  Count c;
  if (region.width <= 0 || region.height <= 0) return c;
  // Binary moments count each nonzero pixel as 1, so m00 is the pixel count. The mean is relative
  // to the region, hence region.x is added.
  const cv::Moments m = cv::moments(mask(region), true);
  c.pixels = static_cast<int>(m.m00);
  if (m.m00 > 0) c.meanX = region.x + (m.m10 / m.m00);
  return c;
}

}  // namespace

bool WaveDetector::Update(const cv::Mat& mask, const cv::Mat& motion, const cv::Rect& box,
                          double seconds) {
  const cv::Rect whole(0, 0, mask.cols, mask.rows);
  const cv::Rect clipped = box & whole;
  // Too small a box drops the history, so evidence must build up again; past here h is at least 4
  // and safe to divide by.
  if (clipped.height < 4 || clipped.width < 2) {
    samples_.clear();
    return false;
  }
  const double h = clipped.height;
  // The body's middle comes from the lower half, where a raised arm does not pull it sideways.
  const cv::Rect lower(clipped.x, clipped.y + static_cast<int>(h * 0.5), clipped.width,
                       static_cast<int>(h * 0.5));
  const Count body = Measure(mask, lower & whole);
  const double bodyX = body.pixels > 0 ? body.meanX : clipped.x + (clipped.width * 0.5);
  const int band = std::max(1, static_cast<int>(h * kBand));
  const int beside = static_cast<int>(h * kBeside);
  const int leftEnd = static_cast<int>(bodyX) - beside;
  const int rightStart = static_cast<int>(bodyX) + beside;
  const cv::Rect leftArm = cv::Rect(clipped.x, clipped.y, leftEnd - clipped.x, band) & clipped;
  const cv::Rect rightArm =
      cv::Rect(rightStart, clipped.y, clipped.x + clipped.width - rightStart, band) & clipped;
  const Count left = Measure(mask, leftArm);
  const Count right = Measure(mask, rightArm);
  const bool leftSide = left.pixels >= right.pixels;
  const Count& arm = leftSide ? left : right;
  const int moved = Measure(motion, leftSide ? leftArm : rightArm).pixels;
  const double h2 = h * h;
  const bool raised = arm.pixels >= kRaised * h2;
  // Without arm pixels armX means nothing, but raised is then false and the turn search skips the
  // sample.
  samples_.push_back({seconds, raised, moved >= kMoving * h2, (arm.meanX - bodyX) / h, bodyX / h});
  while (!samples_.empty() && samples_.front().seconds < seconds - kSeconds)
    samples_.pop_front();
  if (samples_.size() < 4 || seconds - samples_.front().seconds < kSeconds * 0.9) return false;

  int raisedCount = 0;
  int movingCount = 0;
  double bodyMin = samples_.front().bodyX;
  double bodyMax = bodyMin;
  for (const Sample& s : samples_) {
    raisedCount += s.raised ? 1 : 0;
    movingCount += s.raised && s.moving ? 1 : 0;
    bodyMin = std::min(bodyMin, s.bodyX);
    bodyMax = std::max(bodyMax, s.bodyX);
  }
  // The arm slows at each turn, so not every picture shows it moving.
  const auto n = static_cast<double>(samples_.size());
  // Of 10 samples, 7 must be raised and 5 both raised and moving.
  if (raisedCount < kShare * n || movingCount < kMovingShare * n) return false;
  if (bodyMax - bodyMin > kBodyStill) return false;
  // Side to side: the arm's middle turns back at least once by more than kTurn.
  int turns = 0;
  int direction = 0;
  double extreme = 0.0;
  bool first = true;
  for (const Sample& s : samples_) {
    if (!s.raised) continue;
    if (first) {
      extreme = s.armX;
      first = false;
    } else if (direction == 0) {
      // With armX 0.10, 0.13, 0.115, the second sets direction to 1 and the third, 0.015 back from
      // the extreme, counts as a turn. Smaller reversals leave the extreme alone, so jitter adds
      // none.
      if (std::abs(s.armX - extreme) > kTurn) {
        direction = s.armX > extreme ? 1 : -1;
        extreme = s.armX;
      }
    } else if ((s.armX - extreme) * direction > 0) {
      extreme = s.armX;
    } else if ((extreme - s.armX) * direction > kTurn) {
      ++turns;
      direction = -direction;
      extreme = s.armX;
    }
  }
  return turns >= 1;
}

}  // namespace tobbel::vision
