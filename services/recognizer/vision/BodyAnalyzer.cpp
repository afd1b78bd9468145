#include "vision/BodyAnalyzer.h"

#include <algorithm>
#include <filesystem>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "vision/BodyGeometry.h"

namespace tobbel::vision {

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
  bool swung = false;
  for (const PoseFollower::Person& p : follower_.People()) {
    WaveDetector& wave = waves_[p.id];
    (void)wave.Update(p.pose, seconds);
    const bool lately = wave.SwungSince(seconds - kSeveralSeconds);
    swung = swung || lately;
    bodies.push_back({&p.pose, wave.ArmUp(), lately});
  }
  // Waving as the lock phase tells it, so the room check names why nobody is locked: beside a
  // wave under way, a forearm up is another wave the model reads no swing of yet.
  if (swung) {
    for (RoomCheck::Body& b : bodies)
      b.swinging = b.swinging || b.armUp;
  }
  room_ = roomCheck_.Update(RoomCheck::Seen(bgr, bodies), seconds);
}

std::vector<Box> BodyAnalyzer::Find(const cv::Mat& bgr, double seconds) {
  Observe(bgr, pictures_ % kDetectorEvery == 0);
  Watch(bgr, seconds);
  return Boxes();
}

const PoseFollower::Person* BodyAnalyzer::SeenAgain(const std::optional<ChildLooks>& looks,
                                                    const Box& place, int besides) const {
  const PoseFollower::Person* found = nullptr;
  for (const PoseFollower::Person& p : follower_.People()) {
    if (p.id == besides) continue;
    const std::optional<ChildLooks> seen = ChildLooks::Of(rgb_, p.pose);
    if (looks && seen) {
      if (looks->Same(*seen) && found == nullptr) found = &p;
      continue;
    }
    const Box b = BoxOf(p.pose, rgb_.cols, rgb_.rows);
    const float x = b.CenterX();
    const float y = (b.y1 + b.y2) * 0.5F;
    if (x > place.x1 && x < place.x2 && y > place.y1 && y < place.y2 && found == nullptr)
      found = &p;
  }
  return found;
}

BodyAnalyzer::Lock BodyAnalyzer::LockPhase(const cv::Mat& bgr, double seconds) {
  // The game asks for a lock afresh after losing the child: a new wave is needed, unless the
  // same child is seen again soon.
  if (locked_) waves_.clear();
  locked_ = false;
  const bool seeking = lostLooks_ && seconds - lostAt_ <= kRefindSeconds;
  Observe(bgr, pictures_ % kDetectorEvery == 0 || (seeking && pictures_ % kSeekEvery == 0));
  Watch(bgr, seconds);
  // One who waved, big enough to be a player; nobody while another waves too (a wave under way
  // lately, or a forearm up: the model may be slower to read one child's wave than another's).
  const PoseFollower::Person* waver = nullptr;
  const auto waving = [&](const PoseFollower::Person& p) {
    const WaveDetector& wave = waves_[p.id];
    return wave.SwungSince(seconds - kSeveralSeconds) || wave.ArmUp();
  };
  for (const PoseFollower::Person& p : follower_.People()) {
    if (waves_[p.id].Waved() && RoomCheck::PlayerSized(p.pose, rgb_.rows)) {
      waver = &p;
      break;
    }
  }
  bool back = false;  // the lost child seen again, without a wave
  if (waver == nullptr && seeking) {
    // Known by the looks alone here, not by the place: the game has heard of the loss.
    const PoseFollower::Person* again = SeenAgain(lostLooks_, lostBox_, 0);
    const std::optional<ChildLooks> seen =
        again != nullptr ? ChildLooks::Of(rgb_, again->pose) : std::nullopt;
    if (seen && lostLooks_->Same(*seen) && RoomCheck::PlayerSized(again->pose, rgb_.rows)) {
      waver = again;
      back = true;
    }
  }
  if (waver != nullptr) {
    const int id = waver->id;
    if (std::any_of(follower_.People().begin(), follower_.People().end(),
                    [&](const PoseFollower::Person& p) { return p.id != id && waving(p); }))
      waver = nullptr;
  }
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
    childLooks_ = ChildLooks::Of(rgb_, childPose_);
    seenLast_ = true;
    // Coming back in at a side, the child is still on its way back into place.
    settledAt_ = back && (first.x1 <= kAtSide || first.x2 >= 1.0F - kAtSide)
                     ? seconds + kSettleSeconds
                     : 0.0;
    strangerAt_.reset();
    lostLooks_.reset();
    moves_.Reset();
    waves_.clear();
    roomCheck_.Reset();
  }
  reply.locked = locked_;
  return reply;
}

double BodyAnalyzer::Stranger(const Pose& pose, double seconds) {
  const std::optional<BodyGeometry> body = BodyGeometry::Of(pose);
  if (!body) return 0.0;
  const cv::Point2f hips(body->hipsX, body->hipsY);
  if (!strangerAt_ || cv::norm(hips - *strangerAt_) > kStill * body->size) {
    strangerAt_ = hips;
    strangerSince_ = seconds;
  }
  return seconds - strangerSince_;
}

BodyAnalyzer::Action BodyAnalyzer::Lose(double seconds) {
  locked_ = false;
  lostLooks_ = childLooks_;
  lostBox_ = childBox_;
  lostAt_ = seconds;
  Action reply;
  reply.lost = true;
  reply.box = {-1, -1, -1, -1};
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
  // Out of sight since the picture before: the detector looks over the whole picture each time.
  Observe(bgr, !seenLast_);
  const auto& people = follower_.People();
  const PoseFollower::Person* child = nullptr;
  for (const PoseFollower::Person& p : people)
    if (p.id == child_) child = &p;
  if (child != nullptr && childLooks_) {
    // Another body crossing in front reads as the child with other clothes: the child is out
    // of sight for that picture, and is looked for again where it last was.
    // One standing still that long in other clothes is the child itself.
    const std::optional<ChildLooks> seen = ChildLooks::Of(rgb_, child->pose);
    if (seen && childLooks_->OtherClothes(*seen)) {
      if (Stranger(child->pose, seconds) < kStrangerSeconds) {
        follower_.Restore(child_, childPose_);
        child = nullptr;
      } else {
        childLooks_ = seen;
      }
    } else {
      strangerAt_.reset();
    }
  }
  // Lost and found again by the detector.
  if (child == nullptr) child = SeenAgain(childLooks_, childBox_, child_);
  if (child == nullptr) {
    seenLast_ = false;
    if (seconds - childSeenAt_ > kSearchSeconds) return Lose(seconds);
    reply.box = childBox_;
    return reply;
  }
  // Found again elsewhere after a while: the moves are read afresh from there, and a child
  // coming back in at a side is still on its way back into place.
  if (child->id != child_ && seconds - childSeenAt_ > kMovesGapSeconds) {
    moves_.Reset();
    const Box back = BoxOf(child->pose, rgb_.cols, rgb_.rows);
    if (back.x1 <= kAtSide || back.x2 >= 1.0F - kAtSide) settledAt_ = seconds + kSettleSeconds;
  }
  child_ = child->id;
  const Pose pose = child->pose;
  // Whoever else the detector found while the child was out of sight is not followed.
  follower_.KeepOnly(child_);
  seenLast_ = true;
  bool covered = false;
  if (const std::optional<ChildLooks> seen = ChildLooks::Of(rgb_, pose)) {
    if (childLooks_) {
      covered = childLooks_->PartlyCovered(*seen);
      childLooks_->Follow(*seen);
    } else {
      childLooks_ = seen;
    }
  }
  childPose_ = pose;
  childSeenAt_ = seconds;
  childBox_ = BoxOf(pose, rgb_.cols, rgb_.rows);
  reply.box = childBox_;
  // Partly covered by someone in front: the keypoints are pulled towards them, so they tell no
  // move and teach the move rules no place to stand.
  if (!covered) reply.action = moves_.Update(pose, seconds);
  if (seconds < settledAt_) reply.action = ActionCode::None;
  return reply;
}

}  // namespace tobbel::vision
