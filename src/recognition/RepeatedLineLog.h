#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tobbel {

// The recognition link's debug lines, with repeats held back: a refused connect is retried every
// frame and would write the same few lines sixty times a second. A line equal to one of the last
// few distinct lines written in the past 10 s is not written; the held-back lines are summarised
// as "last message repeated N times" (N: lines held back) when a new line comes or once 10 s have
// passed, after which the cycle is written anew. Thread-safe: the socket's thread writes too.
class RepeatedLineLog {
 public:
  static constexpr std::size_t kWindow = 4;  // covers the retry cycle of a refused connect
  static constexpr double kSummarySeconds = 10.0;

  using Clock = double (*)();
  using Writer = void (*)(std::string_view line);

  RepeatedLineLog(Clock clock, Writer writer) : clock_(clock), writer_(writer) {}
  // Writes to the debug log, on the socket's monotonic clock.
  [[nodiscard]] static RepeatedLineLog& Shared();

  void Debug(std::string_view line);
  // Forgets the recent lines and what was held back, writing nothing.
  void Forget();

 private:
  struct Written {
    std::string text;
    double at;
  };
  void Summarise();

  std::mutex mutex_;
  Clock clock_;
  Writer writer_;
  std::vector<Written> recent_;  // at most kWindow, oldest first
  std::size_t heldBack_ = 0;
  double heldSince_ = 0.0;
};

}  // namespace tobbel
