/*
 * Scales each camera picture down and passes it through one shared step, Observe, which updates
 * the room, the foreground mask and the people tracks. The three phase methods build on that: Find
 * lists people, LockPhase waits for one of them to wave and starts the child tracker, and
 * ActionPhase follows that child and names its moves. The lock joins the phases: LockPhase clears
 * it on entry and sets it on a wave, and ActionPhase drops it when the child is lost.
 */
#include "vision/BodyAnalyzer.h"

#include <algorithm>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

namespace tobbel::vision {

// Divides by the size of work_, so Observe must have run first. At 240 columns, a box at x 60 and
// 30 wide spans 0.25 to 0.375.
Box BodyAnalyzer::Fraction(const cv::Rect& r) const {
  const auto w = static_cast<float>(work_.cols);
  const auto h = static_cast<float>(work_.rows);
  return {static_cast<float>(r.x) / w, static_cast<float>(r.y) / h,
          static_cast<float>(r.x + r.width) / w, static_cast<float>(r.y + r.height) / h};
}

void BodyAnalyzer::Observe(const cv::Mat& bgr, double seconds) {
  // Keeps the picture's proportions: 640x480 becomes 240x180. At least one row is left for
  // extremely wide pictures.
  const int rows = std::max(1, cvRound(static_cast<double>(bgr.rows) * kWorkWidth / bgr.cols));
  cv::resize(bgr, work_, cv::Size(kWorkWidth, rows), 0, 0, cv::INTER_AREA);
  // The order matters: the protected boxes come from earlier pictures, and the mask must be
  // renewed before the blobs and tracks use it.
  std::vector<cv::Rect> keep = people_.Protected(seconds);
  if (locked_) keep.push_back(child_.Box());
  room_.Apply(work_, keep);
  people_.Update(blobs_.Find(room_.Mask()), room_.Motion(), seconds);
}

std::vector<Box> BodyAnalyzer::People() const {
  std::vector<cv::Rect> boxes;
  for (const PersonTracks::Person& p : people_.People())
    if (p.seenNow) boxes.push_back(p.box);
  for (const cv::Rect& s : still_) {
    const bool known = std::any_of(boxes.begin(), boxes.end(), [&](const cv::Rect& b) {
      // A still person is already listed when the overlap exceeds half the smaller box: for areas
      // 4000 and 2400, any overlap above 1200.
      return (b & s).area() * 2 > std::min(b.area(), s.area());
    });
    if (!known) boxes.push_back(s);
  }
  std::vector<Box> out;
  for (const cv::Rect& b : boxes) {
    if (out.size() == kMaxBoxes) break;
    out.push_back(Fraction(b));
  }
  return out;
}

std::vector<Box> BodyAnalyzer::Find(const cv::Mat& bgr, double seconds) {
  Observe(bgr, seconds);
  // Nobody moving: perhaps somebody standing still, whom only the detector can see. It is the
  // slowest step, so it looks only now and then.
  const bool anyone = std::any_of(people_.People().begin(), people_.People().end(),
                                  [](const PersonTracks::Person& p) { return p.seenNow; });
  if (seconds - stillAt_ > kDetectorKeepSeconds) still_.clear();
  // The counter starts at its limit, so the first picture without a moving person runs the
  // detector at once. Pictures with somebody moving do not advance it.
  if (!anyone && ++sinceDetector_ >= kDetectorEvery) {
    sinceDetector_ = 0;
    // The detector sees the full picture, so its boxes are brought to working pixels: from 1280
    // columns the factor is 0.1875, and x 640 becomes 120.
    const double scale = static_cast<double>(work_.cols) / bgr.cols;
    still_.clear();
    for (const cv::Rect& r : detector_.Detect(bgr))
      still_.emplace_back(cvRound(r.x * scale), cvRound(r.y * scale), cvRound(r.width * scale),
                          cvRound(r.height * scale));
    stillAt_ = seconds;
  }
  return People();
}

BodyAnalyzer::BodyAnalyzer() {
  cv::setNumThreads(0);
}

BodyAnalyzer::Lock BodyAnalyzer::LockPhase(const cv::Mat& bgr, double seconds) {
  // The game asks for a lock afresh after losing the child: a new wave is needed.
  locked_ = false;
  Observe(bgr, seconds);
  Lock reply;
  PersonTracks::Person* waver = nullptr;
  for (PersonTracks::Person& p : people_.People()) {
    if (!p.seenNow) {
      p.wave.Reset();
      continue;
    }
    // Update stands before the waver test so that every visible person's wave history goes on
    // after a waver is found. The first one found wins.
    if (p.wave.Update(room_.Mask(), room_.Motion(), p.box, seconds) && waver == nullptr) waver = &p;
  }
  std::vector<Box> boxes = People();
  if (waver != nullptr) {
    locked_ = true;
    child_.Start(room_.Compensated(), room_.Mask(), waver->box, seconds);
    moves_.Reset();
    waver->wave.Reset();
    const Box first = Fraction(waver->box);
    // Exact comparison works because both boxes come from the same rectangle through Fraction.
    // Without this the child would be listed twice.
    std::erase_if(boxes, [&](const Box& b) {
      return b.x1 == first.x1 && b.y1 == first.y1 && b.x2 == first.x2 && b.y2 == first.y2;
    });
    boxes.insert(boxes.begin(), first);
    // A waver whom People left out at the limit was not erased above, so the insertion can make
    // one box too many.
    if (boxes.size() > kMaxBoxes) boxes.resize(kMaxBoxes);
  }
  reply.locked = locked_;
  reply.boxes = std::move(boxes);
  return reply;
}

BodyAnalyzer::Action BodyAnalyzer::ActionPhase(const cv::Mat& bgr, double seconds) {
  Observe(bgr, seconds);
  Action reply;
  if (!locked_) {
    reply.lost = true;
    reply.box = {-1, -1, -1, -1};
    return reply;
  }
  const std::optional<cv::Rect> seen = child_.Update(room_.Compensated(), room_.Mask(), seconds);
  if (!seen && child_.Lost(seconds)) {
    locked_ = false;
    reply.lost = true;
    reply.box = {-1, -1, -1, -1};
    return reply;
  }
  // Until the tracker calls the child lost, an unseen child keeps the last known box.
  reply.box = Fraction(child_.Box());
  // A repeated old box would look like standing still, so only fresh sightings reach the move
  // detector.
  if (seen) reply.action = moves_.Update(reply.box, seconds);
  return reply;
}

}  // namespace tobbel::vision
