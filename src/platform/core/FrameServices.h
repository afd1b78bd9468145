#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/ThreadSafeQueue.h"

namespace tobbel {

class FrameService;

// The one way work reaches the main thread from elsewhere: from another thread through a
// MainThreadPoster, or from a service that lives outside the scene (HTTP, say) by being pumped.
// Run is frame step 1's second half, after the input snapshot and before any Update: first the
// work posted before this frame began, in the order posted, then every pumped service in the
// order added. Work posted while Run runs waits for the next frame.
class FrameServices {
 public:
  using Work = std::function<void()>;

  // A handle for other threads. Copies share one inbox, which lives as long as the longest of
  // them or the services: work posted after the engine has gone is dropped, never run.
  class MainThreadPoster {
   public:
    // Safe from any thread.
    void Post(Work work) const { inbox_->Push(std::move(work)); }

   private:
    friend class FrameServices;
    explicit MainThreadPoster(std::shared_ptr<ThreadSafeQueue<Work>> inbox)
        : inbox_(std::move(inbox)) {}
    std::shared_ptr<ThreadSafeQueue<Work>> inbox_;
  };

  [[nodiscard]] MainThreadPoster Poster() const { return MainThreadPoster(inbox_); }
  // Safe from any thread.
  void Post(Work work) { inbox_->Push(std::move(work)); }

  // Pumped every frame in the order added; the caller keeps the service alive while added.
  void Add(FrameService* service) { pumped_.push_back(service); }
  void Remove(FrameService* service) { std::erase(pumped_, service); }

  void Run();
  [[nodiscard]] std::size_t PendingWork() const { return inbox_->Size(); }

 private:
  std::shared_ptr<ThreadSafeQueue<Work>> inbox_ = std::make_shared<ThreadSafeQueue<Work>>();
  std::vector<FrameService*> pumped_;
};

}  // namespace tobbel
