#include "vision/RoomCheck.h"

#include <algorithm>

#include "vision/BodyGeometry.h"

namespace tobbel::vision {
namespace {

// Head or feet out of the picture: the nose not in view (or above the top edge), or neither
// ankle in view inside the picture.
bool CutOff(const Pose& pose, int height) {
  const auto& p = pose.points;
  const bool head = p[kNose].seen >= BodyGeometry::kSeen && p[kNose].y >= 0.0F;
  const auto ankle = [&](Keypoint k) {
    return p[k].seen >= BodyGeometry::kSeen && p[k].y < static_cast<float>(height);
  };
  return !head || (!ankle(kLeftAnkle) && !ankle(kRightAnkle));
}

}  // namespace

bool RoomCheck::PlayerSized(const Pose& pose, int height) {
  const std::optional<BodyGeometry> body = BodyGeometry::Of(pose);
  // Without the hips in view the body is not measured: a child that close is no small one.
  return !body || body->size >= kSmallest * static_cast<float>(height);
}

RoomProblem RoomCheck::Seen(const cv::Mat& bgr, const std::vector<Body>& bodies) {
  if (!bgr.empty()) {
    const cv::Scalar mean = cv::mean(bgr);
    if (0.114 * mean[0] + 0.587 * mean[1] + 0.299 * mean[2] < kDark) return RoomProblem::TooDark;
  }
  if (bodies.empty()) return RoomProblem::NoOne;
  if (std::count_if(bodies.begin(), bodies.end(), [](const Body& b) { return b.swinging; }) >= 2)
    return RoomProblem::SeveralWaving;
  if (std::any_of(bodies.begin(), bodies.end(),
                  [&](const Body& b) { return b.armUp && CutOff(*b.pose, bgr.rows); }))
    return RoomProblem::TooClose;
  if (std::none_of(bodies.begin(), bodies.end(),
                   [&](const Body& b) { return PlayerSized(*b.pose, bgr.rows); }))
    return RoomProblem::TooFar;
  return RoomProblem::Clear;
}

std::optional<RoomProblem> RoomCheck::Update(RoomProblem seen, double seconds) {
  if (seen != candidate_) {
    candidate_ = seen;
    candidateSince_ = seconds;
  }
  if (seconds - candidateSince_ < kHoldSeconds) {
    // Still what was told: a problem goes on being told while it holds.
    return told_ != RoomProblem::Clear ? std::optional(told_) : std::nullopt;
  }
  if (candidate_ == RoomProblem::Clear) {
    if (told_ == RoomProblem::Clear) return std::nullopt;
    told_ = RoomProblem::Clear;
    return RoomProblem::Clear;
  }
  told_ = candidate_;
  return told_;
}

void RoomCheck::Reset() {
  candidate_ = RoomProblem::Clear;
  candidateSince_ = 0.0;
  told_ = RoomProblem::Clear;
}

}  // namespace tobbel::vision
