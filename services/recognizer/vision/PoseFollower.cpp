#include "vision/PoseFollower.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "vision/BodyGeometry.h"

namespace tobbel::vision {

namespace {

std::string Model(const std::string& dir, const char* name) {
  const std::filesystem::path path = std::filesystem::path(dir) / name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw std::runtime_error("the pose model " + path.string() +
                             " is missing (it is made by the build: cmake --build)");
  return path.string();
}

// Two followed squares on one body: the same person found twice.
bool SameBody(const PoseRoi& a, const PoseRoi& b) {
  return std::hypot(a.cx - b.cx, a.cy - b.cy) < 0.25F * std::min(a.size, b.size);
}

}  // namespace

PoseFollower::PoseFollower(const std::string& modelDir)
    : detector_(Model(modelDir, "pose_detector.onnx")),
      landmarks_(Model(modelDir, "pose_landmark_lite.onnx")) {}

std::vector<PersonDetector::Found> PoseFollower::Detect(const cv::Mat& rgb, bool halves) {
  std::vector<PersonDetector::Found> found = detector_.Detect(rgb, kMostPeople);
  if (!halves) return found;
  const int width = rgb.cols * 9 / 16;
  for (const int x : {0, rgb.cols - width}) {
    for (PersonDetector::Found f :
         detector_.Detect(rgb(cv::Rect(x, 0, width, rgb.rows)), kMostPeople)) {
      f.roi.cx += static_cast<float>(x);
      const bool known = std::any_of(found.begin(), found.end(),
                                     [&](const auto& k) { return SameBody(k.roi, f.roi); });
      if (!known) found.push_back(f);
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.score > b.score; });
  return found;
}

Pose PoseFollower::Refind(const cv::Mat& rgb, const PoseRoi& look) {
  const float side = look.size * kRefindArea;
  const cv::Rect area = cv::Rect(cvRound(look.cx - side * 0.5F), cvRound(look.cy - side * 0.5F),
                                 cvRound(side), cvRound(side)) &
                        cv::Rect(0, 0, rgb.cols, rgb.rows);
  Pose best;
  if (area.width < 16 || area.height < 16) return best;
  float nearest = 0.5F * look.size;
  for (PersonDetector::Found f : detector_.Detect(rgb(area), 2)) {
    f.roi.cx += static_cast<float>(area.x);
    f.roi.cy += static_cast<float>(area.y);
    const float off = std::hypot(f.roi.cx - look.cx, f.roi.cy - look.cy);
    if (off >= nearest) continue;
    Pose pose = landmarks_.Read(rgb, f.roi);
    if (pose.score < kMinScore) continue;
    nearest = off;
    best = pose;
  }
  return best;
}

const std::vector<PoseFollower::Person>& PoseFollower::Update(const cv::Mat& rgb,
                                                              bool lookForMore) {
  std::vector<Person> kept;
  for (Person& p : people_) {
    // Where the body's last move takes it sideways: a fast step leaves the last square behind.
    // Up and down, a jump turns back within the square's margin, and the reading of a crouch or
    // of a body barely moving is best left where the body was.
    PoseRoi look = p.pose.next;
    if (std::abs(p.motion) > kFastMotion * look.size) look.cx += p.motion;
    Pose pose = landmarks_.Read(rgb, look);
    if (pose.score < kMinScore) pose = Refind(rgb, look);
    if (pose.score < kMinScore) continue;
    const float most = kMostMotion * p.pose.next.size;
    p.motion = std::clamp(pose.next.cx - p.pose.next.cx, -most, most);
    p.pose = pose;
    const bool twice = std::any_of(kept.begin(), kept.end(), [&](const Person& k) {
      return SameBody(k.pose.next, p.pose.next);
    });
    if (!twice) kept.push_back(std::move(p));
  }
  people_ = std::move(kept);
  if (people_.empty() || (lookForMore && people_.size() < kMostPeople)) {
    std::vector<PersonDetector::Found> found = Detect(rgb, lookForMore);
    // Nobody at all in the whole picture: perhaps a child too far for it, looked for enlarged
    // (three more runs of the detector, only while nobody at all is followed).
    if (found.empty() && people_.empty()) found = detector_.DetectInParts(rgb, kMostPeople);
    for (const PersonDetector::Found& f : found) {
      if (people_.size() >= kMostPeople) break;
      const bool known = std::any_of(people_.begin(), people_.end(),
                                     [&](const Person& k) { return SameBody(k.pose.next, f.roi); });
      if (known) continue;
      Pose pose = landmarks_.Read(rgb, f.roi);
      if (pose.score < kMinScore) continue;
      people_.push_back({nextId_++, pose, 0.0F});
    }
  }
  return people_;
}

void PoseFollower::Restore(int id, const Pose& pose) {
  for (Person& p : people_) {
    if (p.id != id) continue;
    p.pose = pose;
    p.motion = 0.0F;
  }
}

void PoseFollower::KeepOnly(int id) {
  std::erase_if(people_, [&](const Person& p) { return p.id != id; });
}

}  // namespace tobbel::vision
