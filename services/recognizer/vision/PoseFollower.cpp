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

const std::vector<PoseFollower::Person>& PoseFollower::Update(const cv::Mat& rgb,
                                                              bool lookForMore) {
  std::vector<Person> kept;
  for (Person& p : people_) {
    p.pose = landmarks_.Read(rgb, p.pose.next);
    if (p.pose.score < kMinScore) continue;
    const bool twice = std::any_of(kept.begin(), kept.end(), [&](const Person& k) {
      return SameBody(k.pose.next, p.pose.next);
    });
    if (!twice) kept.push_back(std::move(p));
  }
  people_ = std::move(kept);
  if (people_.empty() || (lookForMore && people_.size() < kMostPeople)) {
    std::vector<PersonDetector::Found> found = detector_.Detect(rgb, kMostPeople);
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
      people_.push_back({nextId_++, pose});
    }
  }
  return people_;
}

void PoseFollower::Restore(int id, const Pose& pose) {
  for (Person& p : people_)
    if (p.id == id) p.pose = pose;
}

void PoseFollower::KeepOnly(int id) {
  std::erase_if(people_, [&](const Person& p) { return p.id != id; });
}

}  // namespace tobbel::vision
