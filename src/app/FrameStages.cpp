#include "app/FrameStages.h"

#include <algorithm>
#include <chrono>

namespace tobbel {

FrameStages& FrameStages::Shared() {
  // Never destroyed: the link's network thread may still mark a frame while the process exits.
  static FrameStages* stages = new FrameStages();
  return *stages;
}

double FrameStages::Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FrameStages::Begin(double gameTime) {
  const double now = clock_();
  std::lock_guard lock(mutex_);
  // A frame whose reply never came must not take the marks of the ones after it.
  if (open_.size() == kMaxOpen) open_.pop_front();
  Frame frame;
  frame.number = next_++;
  frame.gameTime = gameTime;
  frame.at[Taken] = now;
  open_.push_back(frame);
}

void FrameStages::Mark(Stage stage) {
  const double now = clock_();
  std::lock_guard lock(mutex_);
  if (stage == Hero) {
    // The hero moves in the reply's handling, after the frame was finished.
    if (!done_.empty() && !done_.back().at[Hero]) {
      done_.back().at[Hero] = now;
      if (!recent_.empty()) recent_.back() = now - *done_.back().at[Taken];
    }
    return;
  }
  const auto open = std::find_if(open_.begin(), open_.end(),
                                 [&](const Frame& f) { return !f.at[stage].has_value(); });
  if (open == open_.end()) return;
  open->at[stage] = now;
  if (stage != Handled) return;
  done_.push_back(*open);
  if (done_.size() > kKept) done_.pop_front();
  recent_.push_back(now - *open->at[Taken]);
  if (recent_.size() > kRecent) recent_.pop_front();
  open_.erase(open);
}

void FrameStages::Abandon() {
  std::lock_guard lock(mutex_);
  if (!open_.empty()) open_.pop_back();
}

std::vector<FrameStages::Frame> FrameStages::Take() {
  std::lock_guard lock(mutex_);
  std::vector<Frame> out(done_.begin(), done_.end());
  done_.clear();
  return out;
}

std::optional<double> FrameStages::CameraToHeroSeconds() const {
  std::lock_guard lock(mutex_);
  if (recent_.empty()) return std::nullopt;
  std::vector<double> sorted(recent_.begin(), recent_.end());
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                   sorted.end());
  return sorted[sorted.size() / 2];
}

void FrameStages::Clear() {
  std::lock_guard lock(mutex_);
  open_.clear();
  done_.clear();
  recent_.clear();
  next_ = 1;
}

}  // namespace tobbel
