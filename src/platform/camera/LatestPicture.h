#pragma once

#include <cstdint>
#include <mutex>

#include "platform/camera/CameraPicture.h"

namespace tobbel {

// The hand-over between a capture thread and the main thread that keeps only the newest
// picture: a picture published before the last one was taken is overwritten, so the main
// thread never works through a backlog and never waits on the device. Buffers are swapped, not
// copied: three of them circulate (the one being filled, the stored one, the shown one).
//
// Thread-safe: one thread publishes, another takes.
class LatestPicture {
 public:
  // Capture side: stores `picture` as the newest and gives back a buffer to fill next.
  void Publish(CameraPicture& picture);
  // Main side: when a picture was published since the last take, swaps it into `into` and
  // answers true.
  bool Take(CameraPicture& into);
  // Pictures published so far, and how many were overwritten before they were taken.
  [[nodiscard]] std::uint64_t Published() const;
  [[nodiscard]] std::uint64_t Dropped() const;

 private:
  mutable std::mutex mutex_;
  CameraPicture stored_;
  bool fresh_ = false;
  std::uint64_t published_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace tobbel
