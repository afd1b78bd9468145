/*
 * Loops on its own thread with one reused picture: a successful grab is published, a failed one
 * only leads back to the stop check, so destruction waits for the current grab to return.
 */
#include "platform/camera/CaptureThread.h"

namespace tobbel {

CaptureThread::CaptureThread(LatestPicture& latest, Grab grab)
    : grab_(std::move(grab)),
      thread_([&latest, this](const std::stop_token& stop) { Run(stop, latest, grab_); }) {}

CaptureThread::~CaptureThread() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

void CaptureThread::Run(const std::stop_token& stop, LatestPicture& latest, const Grab& grab) {
  CameraPicture picture;
  while (!stop.stop_requested()) {
    if (grab(picture, stop)) latest.Publish(picture);
  }
}

}  // namespace tobbel
