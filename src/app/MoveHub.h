#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/Move.h"

namespace tobbel {

// The one seam for moves: the recognition replies and the keys push them, the stage and the
// screens read them. A paused game (a parent's screen open) takes no move at all: the pause is
// looked at here and nowhere else.
//
// A reader keeps its place (a MoveReader) and takes, once a frame, the moves pushed since, of
// this frame and the one before; what it missed while it read nothing is not handed to it late.
// Main thread only.
class MoveHub {
 public:
  struct Entry {
    Move move = Move::Up;
    MoveSource source = MoveSource::Keys;
    std::uint64_t serial = 0;  // counts from 1 over the hub's life
    std::uint64_t frame = 0;   // the game clock's frame it was pushed in
  };
  // More moves than this in two frames are dropped oldest first: no child moves that fast.
  static constexpr std::size_t kKept = 64;

  // The program's hub (made at first use through Singletons).
  [[nodiscard]] static MoveHub& Shared();

  MoveHub() = default;
  MoveHub(const MoveHub&) = delete;
  MoveHub& operator=(const MoveHub&) = delete;

  // False, and the move is gone, while play is paused.
  bool Push(Move move, MoveSource source);
  // The serial of the newest move pushed; 0 before the first.
  [[nodiscard]] std::uint64_t Newest() const { return serial_; }
  // The moves after `after` pushed in this frame or the one before, oldest first.
  [[nodiscard]] std::vector<Entry> After(std::uint64_t after) const;
  // For what records every move as it is taken (a log): told of each while `life` lives.
  void Watch(std::weak_ptr<const void> life, std::function<void(const Entry&)> told);

 private:
  [[nodiscard]] static std::uint64_t FrameNow();

  std::deque<Entry> recent_;
  std::uint64_t serial_ = 0;
  std::vector<std::pair<std::weak_ptr<const void>, std::function<void(const Entry&)>>> watchers_;
};

// A reader's place in the hub: each Take hands the moves since the last one.
class MoveReader {
 public:
  explicit MoveReader(MoveHub& hub) : hub_(&hub), after_(hub.Newest()) {}

  [[nodiscard]] std::vector<MoveHub::Entry> Take();
  // From now on: what was pushed before is never taken (a screen that starts listening).
  void SkipToNow() { after_ = hub_->Newest(); }

 private:
  MoveHub* hub_;
  std::uint64_t after_;
};

}  // namespace tobbel
