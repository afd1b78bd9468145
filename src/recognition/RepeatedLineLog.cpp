/*
 * Holds back debug lines equal to one still in recent_ and counts them in heldBack_ until
 * Summarise writes the count. Debug does all this under mutex_, so the writer runs with the lock
 * held and must not call back into the same object.
 */
#include "recognition/RepeatedLineLog.h"

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/net/NetClock.h"

namespace tobbel {

RepeatedLineLog& RepeatedLineLog::Shared() {
  // Never destroyed: the socket's worker thread may still log while the process exits.
  static RepeatedLineLog* const shared =
      new RepeatedLineLog(&NetClock::Seconds, [](std::string_view line) { Log::Debug(line); });
  return *shared;
}

void RepeatedLineLog::Summarise() {
  if (heldBack_ != 0) {
    writer_("last message repeated " + std::to_string(heldBack_) + " times");
  }
  heldBack_ = 0;
}

void RepeatedLineLog::Forget() {
  std::lock_guard lock(mutex_);
  recent_.clear();
  heldBack_ = 0;
}

void RepeatedLineLog::Debug(std::string_view line) {
  std::lock_guard lock(mutex_);
  const double now = clock_();
  // Looked at only when a line comes in; with no further lines the count stays unwritten.
  if (heldBack_ != 0 && now - heldSince_ >= kSummarySeconds) {
    Summarise();
    recent_.clear();
  }
  std::erase_if(recent_, [now](const Written& w) { return now - w.at >= kSummarySeconds; });
  const bool repeated = std::any_of(recent_.begin(), recent_.end(),
                                    [line](const Written& w) { return w.text == line; });
  if (repeated) {
    // The summary's ten seconds run from the first line held back, not the latest.
    if (heldBack_++ == 0) heldSince_ = now;
    return;
  }
  Summarise();
  writer_(line);
  if (recent_.size() == kWindow) recent_.erase(recent_.begin());
  recent_.push_back({std::string(line), now});
}

}  // namespace tobbel
