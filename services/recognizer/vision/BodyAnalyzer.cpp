#include "vision/BodyAnalyzer.h"

#include <algorithm>
#include <filesystem>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "vision/BodyGeometry.h"

namespace tobbel::vision {

namespace {

// The colour of the trunk between the shoulders and the hips, as chromaticity (r and g of
// r+g+b), from the inner part of that quadrilateral. Empty when the trunk is not in view.
std::optional<cv::Vec2f> TrunkColour(const cv::Mat& rgb, const Pose& pose) {
  const auto body = BodyGeometry::Of(pose);
  if (!body) return std::nullopt;
  const cv::Point2f centre((body->shouldersX + body->hipsX) * 0.5F,
                           (body->shouldersY + body->hipsY) * 0.5F);
  std::vector<cv::Point> corners;
  for (Keypoint k : {kLeftShoulder, kRightShoulder, kRightHip, kLeftHip}) {
    const cv::Point2f p(pose.points[k].x, pose.points[k].y);
    corners.emplace_back(centre + (p - centre) * 0.4F);
  }
  // Only the quadrilateral's own rectangle is looked at: a small part of the picture.
  const cv::Rect area = cv::boundingRect(corners) & cv::Rect(0, 0, rgb.cols, rgb.rows);
  if (area.area() < 16) return std::nullopt;
  for (cv::Point& c : corners)
    c -= area.tl();
  cv::Mat mask(area.size(), CV_8U, cv::Scalar(0));
  cv::fillConvexPoly(mask, corners, cv::Scalar(255));
  if (cv::countNonZero(mask) < 16) return std::nullopt;
  const cv::Scalar mean = cv::mean(rgb(area), mask);
  const double sum = mean[0] + mean[1] + mean[2] + 1.0;
  return cv::Vec2f(static_cast<float>(mean[0] / sum), static_cast<float>(mean[1] / sum));
}

}  // namespace

BodyAnalyzer::BodyAnalyzer(const std::string& modelDir) : follower_(modelDir) {
  cv::setNumThreads(kThreads);
}

std::string BodyAnalyzer::DefaultModelDir() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed = self.parent_path() / "../share/tobbel/Model";
    if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal().string();
  }
  return TOBBEL_MODEL_DIR;
}

void BodyAnalyzer::Observe(const cv::Mat& bgr, bool lookForMore) {
  cv::cvtColor(bgr, rgb_, cv::COLOR_BGR2RGB);
  follower_.Update(rgb_, lookForMore);
  ++pictures_;
}

std::vector<Box> BodyAnalyzer::Boxes() const {
  std::vector<Box> out;
  for (const PoseFollower::Person& p : follower_.People()) {
    if (out.size() == kMaxBoxes) break;
    const Box b = BoxOf(p.pose, rgb_.cols, rgb_.rows);
    if (b.x1 >= 0) out.push_back(b);
  }
  return out;
}

void BodyAnalyzer::Watch(const cv::Mat& bgr, double seconds) {
  std::erase_if(waves_, [&](const auto& w) {
    return std::none_of(follower_.People().begin(), follower_.People().end(),
                        [&](const PoseFollower::Person& p) { return p.id == w.first; });
  });
  std::vector<RoomCheck::Body> bodies;
  for (const PoseFollower::Person& p : follower_.People()) {
    WaveDetector& wave = waves_[p.id];
    (void)wave.Update(p.pose, seconds);
    bodies.push_back({&p.pose, wave.ArmUp(), wave.Swinging()});
  }
  room_ = roomCheck_.Update(RoomCheck::Seen(bgr, bodies), seconds);
}

std::vector<Box> BodyAnalyzer::Find(const cv::Mat& bgr, double seconds) {
  Observe(bgr, pictures_ % kDetectorEvery == 0);
  Watch(bgr, seconds);
  return Boxes();
}

BodyAnalyzer::Lock BodyAnalyzer::LockPhase(const cv::Mat& bgr, double seconds) {
  // The game asks for a lock afresh after losing the child: a new wave is needed.
  if (locked_) waves_.clear();
  locked_ = false;
  Observe(bgr, pictures_ % kDetectorEvery == 0);
  Watch(bgr, seconds);
  // One who waved, big enough to be a player; nobody while several wave at once.
  const PoseFollower::Person* waver = nullptr;
  int swinging = 0;
  for (const PoseFollower::Person& p : follower_.People()) {
    const WaveDetector& wave = waves_[p.id];
    if (wave.Swinging()) ++swinging;
    if (waver == nullptr && wave.Waved() && RoomCheck::PlayerSized(p.pose, rgb_.rows)) waver = &p;
  }
  if (swinging > 1) waver = nullptr;
  Lock reply;
  reply.boxes = Boxes();
  if (waver != nullptr) {
    const Box first = BoxOf(waver->pose, rgb_.cols, rgb_.rows);
    const auto at = static_cast<std::size_t>(waver - follower_.People().data());
    if (at < reply.boxes.size()) reply.boxes.erase(reply.boxes.begin() + static_cast<long>(at));
    reply.boxes.insert(reply.boxes.begin(), first);
    if (reply.boxes.size() > kMaxBoxes) reply.boxes.resize(kMaxBoxes);
    locked_ = true;
    child_ = waver->id;
    childSeenAt_ = seconds;
    childBox_ = first;
    follower_.KeepOnly(child_);
    childPose_ = waver->pose;
    childColour_ = TrunkColour(rgb_, childPose_);
    moves_.Reset();
    waves_.clear();
    roomCheck_.Reset();
  }
  reply.locked = locked_;
  return reply;
}

BodyAnalyzer::Action BodyAnalyzer::ActionPhase(const cv::Mat& bgr, double seconds) {
  Action reply;
  room_.reset();
  if (!locked_) {
    reply.lost = true;
    reply.box = {-1, -1, -1, -1};
    return reply;
  }
  Observe(bgr, false);
  const auto& people = follower_.People();
  auto child = std::find_if(people.begin(), people.end(),
                            [&](const PoseFollower::Person& p) { return p.id == child_; });
  if (child == people.end()) {
    // Lost for a picture and found again by the detector: the body where the child just was.
    child = std::find_if(people.begin(), people.end(), [&](const PoseFollower::Person& p) {
      const Box b = BoxOf(p.pose, rgb_.cols, rgb_.rows);
      const float x = b.CenterX();
      const float y = (b.y1 + b.y2) * 0.5F;
      return x > childBox_.x1 && x < childBox_.x2 && y > childBox_.y1 && y < childBox_.y2;
    });
    if (child != people.end()) child_ = child->id;
  }
  if (child == people.end()) {
    if (seconds - childSeenAt_ > kLostSeconds) {
      locked_ = false;
      reply.lost = true;
      reply.box = {-1, -1, -1, -1};
      return reply;
    }
    reply.box = childBox_;
    return reply;
  }
  // Whoever else the detector found while the child was out of sight is not followed.
  const Pose pose = child->pose;
  follower_.KeepOnly(child_);
  // Another body crossing in front reads as the child with other clothes: the child is out of
  // sight for that picture, and is looked for again where it last was.
  const std::optional<cv::Vec2f> colour = TrunkColour(rgb_, pose);
  if (childColour_ && colour && cv::norm(*colour - *childColour_) > kColourChange) {
    if (seconds - childSeenAt_ > kHiddenSeconds) {
      locked_ = false;
      reply.lost = true;
      reply.box = {-1, -1, -1, -1};
      return reply;
    }
    follower_.Restore(child_, childPose_);
    reply.box = childBox_;
    return reply;
  }
  if (colour) {
    childColour_ = childColour_ ? *childColour_ * 0.95F + *colour * 0.05F : *colour;
  }
  childPose_ = pose;
  childSeenAt_ = seconds;
  childBox_ = BoxOf(pose, rgb_.cols, rgb_.rows);
  reply.box = childBox_;
  reply.action = moves_.Update(pose, seconds);
  return reply;
}

}  // namespace tobbel::vision
