#pragma once

#include <functional>
#include <stop_token>
#include <thread>

#include "platform/camera/CameraPicture.h"
#include "platform/camera/LatestPicture.h"

namespace tobbel {

// A thread that grabs pictures from a device one after another and publishes each to a
// LatestPicture. Runs from construction until destruction, which asks it to stop and joins it.
class CaptureThread {
 public:
  // Fills the picture with the device's next one and answers true, or false when none came
  // (a timeout: the loop looks at its stop request and tries again). It must return within a
  // moment once stop is requested. Runs on the capture thread only.
  using Grab = std::function<bool(CameraPicture& picture, const std::stop_token& stop)>;

  CaptureThread(LatestPicture& latest, Grab grab);
  ~CaptureThread();
  CaptureThread(const CaptureThread&) = delete;
  CaptureThread& operator=(const CaptureThread&) = delete;

 private:
  static void Run(const std::stop_token& stop, LatestPicture& latest, const Grab& grab);

  Grab grab_;
  std::jthread thread_;  // last: started when everything it reads exists
};

}  // namespace tobbel
