#include "platform/device/LogHistory.h"

#include <algorithm>

namespace tobbel {
namespace {

// The longest start of text that fits in limit bytes without splitting a UTF-8 character.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  // Continuation bytes are 10xxxxxx: back up to the lead byte of the character that is cut.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U)
    --end;
  return text.substr(0, end);
}

}  // namespace

LogHistory::LogHistory(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)), ring_(capacity_) {}

LogHistory& LogHistory::Shared() {
  static auto* shared = new LogHistory();
  return *shared;
}

void LogHistory::Add(bool isError, std::string_view text) {
  const std::string_view kept = CutAtCharacter(text, kMaxLineBytes);
  std::lock_guard lock(mutex_);
  Line& slot = ring_[added_ % capacity_];
  slot.isError = isError;
  slot.text.assign(kept);  // reuses the slot's storage once it is big enough
  ++added_;
  ++changes_;
}

std::vector<LogHistory::Line> LogHistory::Latest(std::size_t count) const {
  std::lock_guard lock(mutex_);
  const std::uint64_t kept = std::min<std::uint64_t>(added_ - first_, capacity_);
  const std::uint64_t shown = std::min<std::uint64_t>(kept, count);
  std::vector<Line> lines;
  lines.reserve(static_cast<std::size_t>(shown));
  for (std::uint64_t n = added_ - shown; n < added_; ++n)
    lines.push_back(ring_[n % capacity_]);
  return lines;
}

std::uint64_t LogHistory::Changes() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

void LogHistory::Clear() {
  std::lock_guard lock(mutex_);
  first_ = added_;
  ++changes_;
}

}  // namespace tobbel
