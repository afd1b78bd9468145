#pragma once

namespace tobbel {

// A service outside the scene that FrameServices pumps once per frame, right after the input
// snapshot and before any Update: finished HTTP requests, for one. Whatever a service calls back
// runs on the main thread.
class FrameService {
 public:
  virtual ~FrameService() = default;
  virtual void Pump() = 0;
};

}  // namespace tobbel
