#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tobbel {

// The latest lines of the program's log, for the developers' on-screen log view. A fixed ring
// of lines: once full, each new line replaces the oldest, so a long run does not grow it. Lines
// longer than kMaxLineBytes are cut (at a character boundary) for the same reason.
//
// Thread-safe: the socket's worker threads log too. The shared history is fed by Log.
class LogHistory {
 public:
  static constexpr std::size_t kDefaultCapacity = 40;
  static constexpr std::size_t kMaxLineBytes = 240;

  struct Line {
    bool isError = false;
    std::string text;
  };

  // Zero is taken as one line.
  explicit LogHistory(std::size_t capacity = kDefaultCapacity);

  // The history Log writes into; made at first use and never destroyed, so lines logged while
  // the program shuts down still have somewhere to go.
  [[nodiscard]] static LogHistory& Shared();

  void Add(bool isError, std::string_view text);
  // The kept lines, oldest first; at most `count` of the newest of them.
  [[nodiscard]] std::vector<Line> Latest(std::size_t count) const;
  [[nodiscard]] std::vector<Line> Latest() const { return Latest(capacity_); }
  // Counts every Add and Clear: a view shows the history anew only when this has moved.
  [[nodiscard]] std::uint64_t Changes() const;
  [[nodiscard]] std::size_t Capacity() const { return capacity_; }
  // Forgets the kept lines.
  void Clear();

 private:
  mutable std::mutex mutex_;
  const std::size_t capacity_;
  std::vector<Line> ring_;   // sized once; line n (counted from the first ever) is in n % capacity
  std::uint64_t added_ = 0;  // lines ever added
  std::uint64_t first_ = 0;  // lines before this one were cleared
  std::uint64_t changes_ = 0;
};

}  // namespace tobbel
