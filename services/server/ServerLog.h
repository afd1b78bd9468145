#pragma once

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace tobbel::server {

// The server's log on standard error. Each line is written whole, whatever the threads. A
// failure that repeats is folded under its key: the first line is written, then at most one
// line a minute saying how often it came again (with its latest wording), and for an outage
// one line when it is over.
class ServerLog {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kFoldWindow{60};

  explicit ServerLog(std::FILE* out = stderr) : out_(out) {}

  void Line(const std::string& text);
  // A line that may repeat: folded with the others of its key.
  void Folded(const std::string& key, const std::string& text,
              Clock::time_point now = Clock::now());
  // A trouble that lasts until Over (an outage): folded the same, and not forgotten after a
  // quiet minute, so that it is written once however long it lasts. began: when the failed
  // work started; one that started before the last Over is a straggler of that outage, not a
  // new one.
  void Outage(const std::string& key, const std::string& text, Clock::time_point began,
              Clock::time_point now = Clock::now());
  // Work that started at `began` succeeded: an outage under the key that began before it is
  // over, and one line says so, with its length and count.
  void Over(const std::string& key, Clock::time_point began, Clock::time_point now = Clock::now());
  // Writes the counts whose minute has passed; called every few seconds.
  void Tick(Clock::time_point now = Clock::now());

 private:
  struct Fold {
    Clock::time_point first;
    Clock::time_point since;  // of the count in `more`
    long long more = 0;
    long long total = 0;
    std::string latest;
    bool held = false;  // an outage: kept until Over
  };
  void Write(const std::string& text);
  void Summarise(const std::string& key, Fold& fold, Clock::time_point now);

  std::FILE* out_;
  std::mutex mutex_;
  std::map<std::string, Fold> folds_;
  std::map<std::string, Clock::time_point> over_;  // when each key's last outage ended
};

}  // namespace tobbel::server
