#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tobbel {

// Times of the frames drawn, for the line logged when the window closes. The 99th percentile
// comes from 0.1 ms bins (up to 100 ms; slower frames count in the last bin), so it shows the
// steady cost apart from the few frames that load pictures and fonts.
class FrameStats {
 public:
  void Add(double milliseconds);

  [[nodiscard]] std::uint64_t Count() const { return count_; }
  [[nodiscard]] double MeanMs() const;
  [[nodiscard]] double MaxMs() const { return max_; }
  // The upper edge of the bin that holds the 99th percentile; 0 without frames.
  [[nodiscard]] double P99Ms() const;
  // From now on the frames also count in SettledMaxMs (the first second's loading left out).
  void Settle() { settled_ = true; }
  [[nodiscard]] bool Settled() const { return settled_; }
  // The slowest frame since Settle; 0 before.
  [[nodiscard]] double SettledMaxMs() const { return settledMax_; }
  // "600 frames, mean 2.31 ms, p99 3.10 ms, max 16.02 ms"
  [[nodiscard]] std::string Summary() const;

 private:
  static constexpr double kBinMs = 0.1;
  static constexpr std::size_t kBins = 1000;

  std::uint64_t count_ = 0;
  double total_ = 0.0;
  double max_ = 0.0;
  bool settled_ = false;
  double settledMax_ = 0.0;
  std::array<std::uint32_t, kBins> bins_{};
};

}  // namespace tobbel
