#include "vision/ChildTracker.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace tobbel::vision {

void ChildTracker::Start(const cv::Mat& work, const cv::Mat& mask, const cv::Rect& box,
                         double seconds) {
  const cv::Rect whole(0, 0, work.cols, work.rows);
  box_ = box & whole;
  lastSeen_ = seconds;
  std::array<int, 512> counts{};
  int total = 0;
  for (int y = box_.y; y < box_.y + box_.height; ++y) {
    const auto* px = work.ptr<cv::Vec3b>(y);
    const auto* m = mask.ptr<std::uint8_t>(y);
    for (int x = box_.x; x < box_.x + box_.width; ++x) {
      if (m[x] == 0) continue;
      ++counts[static_cast<std::size_t>(Bin(px[x]))];
      ++total;
    }
  }
  // A colour of the child's, and its neighbours: light and noise shift colours a little.
  const int least = std::max(3, static_cast<int>(kColourShare * total));
  colours_.fill(0);
  for (int b = 0; b < 8; ++b) {
    for (int g = 0; g < 8; ++g) {
      for (int r = 0; r < 8; ++r) {
        if (counts[static_cast<std::size_t>((b * 64) + (g * 8) + r)] < least) continue;
        for (int db = std::max(0, b - 1); db <= std::min(7, b + 1); ++db)
          for (int dg = std::max(0, g - 1); dg <= std::min(7, g + 1); ++dg)
            for (int dr = std::max(0, r - 1); dr <= std::min(7, r + 1); ++dr)
              colours_[static_cast<std::size_t>((db * 64) + (dg * 8) + dr)] = 1;
      }
    }
  }
}

std::optional<cv::Rect> ChildTracker::Update(const cv::Mat& work, const cv::Mat& mask,
                                             double seconds) {
  const cv::Rect whole(0, 0, work.cols, work.rows);
  const int h = std::max(1, box_.height);
  const int side = static_cast<int>(h * kSearchSide);
  const int upDown = static_cast<int>(h * kSearchUpDown);
  const cv::Rect search = cv::Rect(box_.x - side, box_.y - upDown, box_.width + (2 * side),
                                   box_.height + (2 * upDown)) &
                          whole;
  if (search.area() == 0) return std::nullopt;
  child_.create(search.size(), CV_8U);
  for (int y = 0; y < search.height; ++y) {
    const auto* px = work.ptr<cv::Vec3b>(search.y + y) + search.x;
    const auto* m = mask.ptr<std::uint8_t>(search.y + y) + search.x;
    auto* out = child_.ptr<std::uint8_t>(y);
    for (int x = 0; x < search.width; ++x)
      out[x] = (m[x] != 0 && colours_[static_cast<std::size_t>(Bin(px[x]))] != 0) ? 255 : 0;
  }
  static const cv::Mat kGap = cv::getStructuringElement(cv::MORPH_RECT, {3, 3});
  cv::morphologyEx(child_, child_, cv::MORPH_CLOSE, kGap);
  const int count =
      cv::connectedComponentsWithStats(child_, labels_, stats_, centroids_, 8, CV_32S);
  const double near = kNear * h;
  const cv::Rect2d around(box_.x - near, box_.y - near, box_.width + (2 * near),
                          box_.height + (2 * near));
  const double least = kPartShare * box_.area();
  std::optional<cv::Rect> found;
  for (int i = 1; i < count; ++i) {
    if (stats_.at<int>(i, cv::CC_STAT_AREA) < least) continue;
    const cv::Point2d middle(centroids_.at<double>(i, 0) + search.x,
                             centroids_.at<double>(i, 1) + search.y);
    if (!around.contains(middle)) continue;
    const cv::Rect part(stats_.at<int>(i, cv::CC_STAT_LEFT) + search.x,
                        stats_.at<int>(i, cv::CC_STAT_TOP) + search.y,
                        stats_.at<int>(i, cv::CC_STAT_WIDTH),
                        stats_.at<int>(i, cv::CC_STAT_HEIGHT));
    found = found ? (*found | part) : part;
  }
  if (!found) return std::nullopt;
  box_ = *found;
  lastSeen_ = seconds;
  return found;
}

}  // namespace tobbel::vision
