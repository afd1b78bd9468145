#include "app/MoveHub.h"

#include <utility>

#include "app/GamePause.h"
#include "app/Singletons.h"
#include "platform/frame/Engine.h"

namespace tobbel {

MoveHub& MoveHub::Shared() {
  return Singletons::Of<MoveHub>();
}

std::uint64_t MoveHub::FrameNow() {
  Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr ? engine->Time().FrameCount() : 0;
}

bool MoveHub::Push(Move move, MoveSource source) {
  // A parent's screen holds play: the child's moves and the keys wait for it to close, and what
  // was made meanwhile is not done afterwards.
  if (GamePause::On()) return false;
  recent_.push_back({move, source, ++serial_, FrameNow()});
  while (recent_.size() > kKept)
    recent_.pop_front();
  if (watchers_.empty()) return true;
  std::erase_if(watchers_, [](const auto& w) { return w.first.expired(); });
  // By index, up to those watching now: one added from a call hears from the next move on.
  const Entry pushed = recent_.back();
  const std::size_t n = watchers_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!watchers_[i].first.expired()) watchers_[i].second(pushed);
  }
  return true;
}

void MoveHub::Watch(std::weak_ptr<const void> life, std::function<void(const Entry&)> told) {
  watchers_.emplace_back(std::move(life), std::move(told));
}

std::vector<MoveHub::Entry> MoveHub::After(std::uint64_t after) const {
  const std::uint64_t frame = FrameNow();
  std::vector<Entry> moves;
  for (const Entry& e : recent_) {
    if (e.serial > after && e.frame + 1 >= frame) moves.push_back(e);
  }
  return moves;
}

std::vector<MoveHub::Entry> MoveReader::Take() {
  // Most frames bring no move: nothing to look through.
  if (hub_->Newest() == after_) return {};
  std::vector<MoveHub::Entry> moves = hub_->After(after_);
  after_ = hub_->Newest();
  return moves;
}

}  // namespace tobbel
