/*
 * Labels the connected parts of a mask, drops specks, merges parts stacked above each other, then
 * filters and orders the merged boxes. The size limits for a body are applied after merging, so a
 * small head can still join its trunk.
 */
#include "vision/BlobFinder.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace tobbel::vision {
namespace {

struct Part {
  cv::Rect box;
  int pixels;
};

// Widths 40 and 100 need 20 shared columns. Parts that overlap vertically have a negative gap and
// pass.
bool Joinable(const cv::Rect& a, const cv::Rect& b, int gap) {
  const int overlap = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  if (overlap * 2 < std::min(a.width, b.width)) return false;
  const int between = std::max(a.y, b.y) - std::min(a.y + a.height, b.y + b.height);
  return between <= gap;
}

}  // namespace

std::vector<cv::Rect> BlobFinder::Find(const cv::Mat& mask) {
  const int count = cv::connectedComponentsWithStats(mask, labels_, stats_, centroids_, 8, CV_32S);
  const double area = static_cast<double>(mask.total());
  std::vector<Part> parts;
  // Label 0 is the background.
  for (int i = 1; i < count; ++i) {
    const int pixels = stats_.at<int>(i, cv::CC_STAT_AREA);
    // In a 640x360 mask, parts under 185 pixels go.
    if (pixels < kPartArea * area) continue;
    parts.push_back(
        {cv::Rect(stats_.at<int>(i, cv::CC_STAT_LEFT), stats_.at<int>(i, cv::CC_STAT_TOP),
                  stats_.at<int>(i, cv::CC_STAT_WIDTH), stats_.at<int>(i, cv::CC_STAT_HEIGHT)),
         pixels});
  }
  const int gap = static_cast<int>(kJoinGap * mask.rows);
  // The scan restarts after each join because the grown box may now reach parts it missed before.
  // It ends because every join removes one part.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < parts.size() && !joined; ++i) {
      for (std::size_t j = i + 1; j < parts.size() && !joined; ++j) {
        if (!Joinable(parts[i].box, parts[j].box, gap)) continue;
        parts[i].box |= parts[j].box;
        parts[i].pixels += parts[j].pixels;
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
      }
    }
  }
  // Ordered by foreground pixels, not box area.
  std::sort(parts.begin(), parts.end(),
            [](const Part& a, const Part& b) { return a.pixels > b.pixels; });
  std::vector<cv::Rect> boxes;
  for (const Part& p : parts) {
    if (p.box.height < kMinHeight * mask.rows || p.pixels < kMinArea * area) continue;
    if (p.box.width > kMaxWidthPerHeight * p.box.height) continue;
    boxes.push_back(p.box);
  }
  return boxes;
}

}  // namespace tobbel::vision
