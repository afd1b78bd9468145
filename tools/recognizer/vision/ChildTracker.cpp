/*
 * Builds a table of 512 coarse colours from the picture of the lock, then finds the child in later
 * pictures by the foreground pixels whose colour is in that table. Start fills the table and sets
 * the first box; Update searches around the last box, narrows by columns and then by rows, and
 * moves the box only when it succeeds. Start must therefore run before Update, and work and mask
 * must have the same size. A failed Update leaves box and time as they were, so the next search
 * starts from the same place.
 */
#include "vision/ChildTracker.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace tobbel::vision {

void ChildTracker::Start(const cv::Mat& work, const cv::Mat& mask, const cv::Rect& box,
                         double seconds) {
  const cv::Rect whole(0, 0, work.cols, work.rows);
  box_ = box & whole;
  lastSeen_ = seconds;
  // Bin keeps the top three bits of each channel, 32 levels to a bin: (200, 100, 50) gives 6, 3
  // and 1, so index 6 * 64 + 3 * 8 + 1 = 409.
  std::array<int, 512> counts{};
  std::array<int, 512> room{};
  int total = 0;
  int roomTotal = 0;
  for (int y = 0; y < work.rows; ++y) {
    const auto* px = work.ptr<cv::Vec3b>(y);
    const auto* m = mask.ptr<std::uint8_t>(y);
    for (int x = 0; x < work.cols; ++x) {
      if (m[x] != 0) continue;
      ++room[static_cast<std::size_t>(Bin(px[x]))];
      ++roomTotal;
    }
  }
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
        // With 4100 child pixels a colour needs 12 of them; the floor of 3 keeps stray pixels of a
        // small box out of the table.
        if (counts[static_cast<std::size_t>((b * 64) + (g * 8) + r)] < least) continue;
        // The limits 0 and 7 matter: a step past them would land in a bin of quite another colour,
        // or outside the table.
        for (int db = std::max(0, b - 1); db <= std::min(7, b + 1); ++db)
          for (int dg = std::max(0, g - 1); dg <= std::min(7, g + 1); ++dg)
            for (int dr = std::max(0, r - 1); dr <= std::min(7, r + 1); ++dr)
              colours_[static_cast<std::size_t>((db * 64) + (dg * 8) + dr)] = 1;
      }
    }
  }
  // The room's own colours are nobody's: the foreground's rim holds some of them, and whoever
  // walks past would bring them along.
  const int common = std::max(1, static_cast<int>(kRoomShare * roomTotal));
  // This has to follow the widening above, which may have added room colours as neighbours of the
  // child's.
  for (std::size_t i = 0; i < room.size(); ++i)
    if (room[i] >= common) colours_[i] = 0;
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
  // A box wholly outside the picture at Start becomes an empty box_, and the search ends here.
  if (search.area() == 0) return std::nullopt;
  child_.create(search.size(), CV_8U);
  for (int y = 0; y < search.height; ++y) {
    const auto* px = work.ptr<cv::Vec3b>(search.y + y) + search.x;
    const auto* m = mask.ptr<std::uint8_t>(search.y + y) + search.x;
    auto* out = child_.ptr<std::uint8_t>(y);
    for (int x = 0; x < search.width; ++x)
      out[x] = (m[x] != 0 && colours_[static_cast<std::size_t>(Bin(px[x]))] != 0) ? 255 : 0;
  }
  // The child's columns are full of the child's colours; someone else's colours only now and then
  // pass for the child's (noise, a similar shade), so their columns stay thin. Of the runs of full
  // columns, the one over the last box is the child.
  const int full = std::max(2, static_cast<int>(kFullColumn * h));
  columns_.assign(static_cast<std::size_t>(search.width), 0);
  for (int y = 0; y < search.height; ++y) {
    const auto* m = child_.ptr<std::uint8_t>(y);
    for (int x = 0; x < search.width; ++x)
      columns_[static_cast<std::size_t>(x)] += m[x] != 0 ? 1 : 0;
  }
  const int lastLeft = box_.x - search.x;
  const int lastRight = lastLeft + box_.width;
  const int gap = std::max(1, static_cast<int>(kColumnGap * h));
  int bestLeft = -1;
  int bestRight = -1;
  int bestOverlap = 0;
  // For a last height of 100 the gap is 3: full columns 10 and 14 join into one run across the
  // thin 11 to 13, while 10 and 15 stay apart.
  for (int x = 0; x < search.width;) {
    if (columns_[static_cast<std::size_t>(x)] < full) {
      ++x;
      continue;
    }
    int end = x;  // one past the run's last full column
    for (int at = x; at < search.width && at - end <= gap; ++at)
      if (columns_[static_cast<std::size_t>(at)] >= full) end = at + 1;
    // Negative when the run lies beside the last box, so such a run is not chosen, however wide.
    // On equal overlap the leftmost run stays.
    const int overlap = std::min(end, lastRight) - std::max(x, lastLeft);
    if (overlap > bestOverlap) {
      bestOverlap = overlap;
      bestLeft = x;
      bestRight = end;
    }
    x = end;
  }
  std::optional<cv::Rect> found;
  if (bestLeft >= 0) {
    const int least = std::max(2, static_cast<int>(kFullRow * (bestRight - bestLeft)));
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < search.height; ++y) {
      const auto* m = child_.ptr<std::uint8_t>(y);
      int n = 0;
      for (int x = bestLeft; x < bestRight; ++x)
        n += m[x] != 0 ? 1 : 0;
      if (n < least) continue;
      if (top < 0) top = y;
      bottom = y + 1;
    }
    // The height goes from the first full row to the last, so thin rows between them do not cut
    // the child in two.
    if (top >= 0 && bottom - top >= kMinHeightShare * h)
      found = cv::Rect(search.x + bestLeft, search.y + top, bestRight - bestLeft, bottom - top);
  }
  if (!found) return std::nullopt;
  box_ = *found;
  lastSeen_ = seconds;
  return found;
}

}  // namespace tobbel::vision
