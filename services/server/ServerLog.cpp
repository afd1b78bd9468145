/*
 * Writes log lines and folds repeated failures by key. Folded opens a fold and counts into it,
 * Outage marks it as held, Over closes it, and Tick writes due counts and drops quiet folds. One
 * mutex guards both maps and the output.
 */
#include "ServerLog.h"

namespace tobbel::server {

// The caller must hold mutex_; taking it here would deadlock, as it is not recursive.
void ServerLog::Write(const std::string& text) {
  // One write of the whole line under the lock: lines of two threads never run together.
  const std::string line = "tobbel-server: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}

void ServerLog::Line(const std::string& text) {
  std::lock_guard lock(mutex_);
  Write(text);
}

void ServerLog::Summarise(const std::string& key, Fold& fold, Clock::time_point now) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - fold.since).count();
  Write(key + ": " + std::to_string(fold.more) + " more like it in " + std::to_string(seconds) +
        " s, the latest: " + fold.latest);
  // Starts a new window; total is left alone for the closing line.
  fold.more = 0;
  fold.since = now;
}

void ServerLog::Folded(const std::string& key, const std::string& text, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  // total starts at 1 because the line written now is the first failure.
  auto [it, fresh] = folds_.try_emplace(key, Fold{now, now, 0, 1, text, false});
  if (fresh) {
    Write(text);
    return;
  }
  ++it->second.more;
  ++it->second.total;
  it->second.latest = text;
  if (now - it->second.since >= kFoldWindow) Summarise(key, it->second, now);
}

void ServerLog::Outage(const std::string& key, const std::string& text, Clock::time_point began,
                       Clock::time_point now) {
  {
    std::lock_guard lock(mutex_);
    const auto over = over_.find(key);
    // If the last outage ended at second 100, a failure of work begun at 95 is dropped; one begun
    // at 105 opens a new outage.
    if (!folds_.count(key) && over != over_.end() && began < over->second) return;
  }
  // Folded takes the lock itself, so the block above must have released it.
  Folded(key, text, now);
  std::lock_guard lock(mutex_);
  folds_[key].held = true;
}

void ServerLog::Over(const std::string& key, Clock::time_point began, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto it = folds_.find(key);
  // Work that started before the outage tells nothing of its end.
  if (it == folds_.end() || began < it->second.first) return;
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(now - it->second.first).count();
  Write(key + ": working again after " + std::to_string(seconds) + " s (" +
        std::to_string(it->second.total) + " failures in all)");
  folds_.erase(it);
  // Remembered after the fold is gone, so Outage can recognise late failures.
  over_[key] = now;
}

void ServerLog::Tick(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  for (auto it = folds_.begin(); it != folds_.end();) {
    Fold& fold = it->second;
    if (now - fold.since < kFoldWindow) {
      ++it;
    } else if (fold.more > 0) {
      Summarise(it->first, fold, now);
      ++it;
    } else if (!fold.held) {
      // A quiet minute: the next one is written again in full.
      it = folds_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tobbel::server
