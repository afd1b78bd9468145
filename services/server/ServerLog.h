#pragma once

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace tobbel::server {

// The server's log on standard error. Each line is written whole, whatever the threads. A
// failure that repeats is folded under its key: the first line is written, then at most one
// line a minute saying how often it came again (with its latest wording).
class ServerLog {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kFoldWindow{60};

  explicit ServerLog(std::FILE* out = stderr) : out_(out) {}

  void Line(const std::string& text);
  // A line that may repeat: folded with the others of its key.
  void Folded(const std::string& key, const std::string& text,
              Clock::time_point now = Clock::now());
  // The key's trouble is over: its pending count is written, and the next one is new again.
  void Over(const std::string& key, Clock::time_point now = Clock::now());
  // Writes the counts whose minute has passed; called every few seconds.
  void Tick(Clock::time_point now = Clock::now());

 private:
  struct Fold {
    Clock::time_point since;
    long long more = 0;
    std::string latest;
  };
  void Write(const std::string& text);
  void Summarise(const std::string& key, Fold& fold, Clock::time_point now);

  std::FILE* out_;
  std::mutex mutex_;
  std::map<std::string, Fold> folds_;
};

}  // namespace tobbel::server
