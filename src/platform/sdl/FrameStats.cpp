/*
 * Folds each frame time into running totals and a fixed histogram, so memory stays constant and
 * the figures can be read at any point.
 */
#include "platform/sdl/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace tobbel {

void FrameStats::Add(double milliseconds) {
  const double ms = std::max(milliseconds, 0.0);
  ++count_;
  total_ += ms;
  max_ = std::max(max_, ms);
  if (settled_) settledMax_ = std::max(settledMax_, ms);
  const auto bin = static_cast<std::size_t>(ms / kBinMs);
  // A 250 ms frame gives index 2500 and lands in bin 999.
  ++bins_[std::min(bin, kBins - 1)];
}

double FrameStats::MeanMs() const {
  return count_ == 0 ? 0.0 : total_ / static_cast<double>(count_);
}

double FrameStats::P99Ms() const {
  if (count_ == 0) return 0.0;
  // The smallest bin edge with at least 99 % of the frames at or below it.
  const std::uint64_t wanted = count_ - (count_ / 100);
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < kBins; ++i) {
    seen += bins_[i];
    // One 2.31 ms frame falls in bin 23, whose edge is 2.4; the cap keeps the result at 2.31,
    // never above the maximum.
    if (seen >= wanted) return std::min(static_cast<double>(i + 1) * kBinMs, max_);
  }
  return max_;
}

std::string FrameStats::Summary() const {
  char line[128];
  std::snprintf(line, sizeof line, "%llu frames, mean %.2f ms, p99 %.2f ms, max %.2f ms",
                static_cast<unsigned long long>(count_), MeanMs(), P99Ms(), max_);
  return line;
}

}  // namespace tobbel
