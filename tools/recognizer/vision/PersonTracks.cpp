/*
 * Carries ids from picture to picture: boxes are matched to known people, the rest become new
 * people, then motion is stamped and the long unseen are dropped. The order matters, as motion is
 * measured in the box just matched. Boxes and motion must be in the same pixels.
 */
#include "vision/PersonTracks.h"

#include <algorithm>

namespace tobbel::vision {
namespace {

double Overlap(const cv::Rect& a, const cv::Rect& b) {
  const double inter = (a & b).area();
  const double all = a.area() + b.area() - inter;
  return all > 0 ? inter / all : 0.0;
}

}  // namespace

void PersonTracks::Update(const std::vector<cv::Rect>& boxes, const cv::Mat& motion,
                          double seconds) {
  for (Person& p : people_)
    p.seenNow = false;
  std::vector<bool> used(boxes.size(), false);
  // Greedy, best overlap first: few people, so every pair is looked at.
  for (;;) {
    // Each round settles the best pair left. If A overlaps box 0 by 0.5 and box 1 by 0.6, and B
    // overlaps box 1 by 0.8, B takes box 1 first and A gets box 0.
    double best = kMinOverlap;
    Person* who = nullptr;
    std::size_t which = 0;
    for (Person& p : people_) {
      if (p.seenNow) continue;
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (used[i]) continue;
        const double o = Overlap(p.box, boxes[i]);
        if (o > best) {
          best = o;
          who = &p;
          which = i;
        }
      }
    }
    if (who == nullptr) break;
    used[which] = true;
    who->box = boxes[which];
    who->seenNow = true;
    who->lastSeen = seconds;
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (used[i]) continue;
    Person p;
    p.id = nextId_++;
    p.box = boxes[i];
    p.lastSeen = seconds;
    // A newcomer counts as moving, and so is protected for kStillSeconds even when standing still.
    p.lastMoved = seconds;
    p.seenNow = true;
    people_.push_back(std::move(p));
  }
  const cv::Rect whole(0, 0, motion.cols, motion.rows);
  for (Person& p : people_) {
    if (!p.seenNow) continue;
    const cv::Rect r = p.box & whole;
    // A box of 50 x 100 needs more than 50 changed pixels.
    if (r.area() > 0 && cv::countNonZero(motion(r)) > kMotionShare * r.area())
      p.lastMoved = seconds;
  }
  std::erase_if(people_, [&](const Person& p) { return seconds - p.lastSeen > kForgetSeconds; });
}

std::vector<cv::Rect> PersonTracks::Protected(double seconds) const {
  std::vector<cv::Rect> boxes;
  for (const Person& p : people_) {
    if (seconds - p.lastMoved <= kStillSeconds) boxes.push_back(p.box);
  }
  return boxes;
}

}  // namespace tobbel::vision
