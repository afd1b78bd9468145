#pragma once

#include "platform/camera/CameraPicture.h"

namespace tobbel {

// One open camera of a CameraSource, as a CameraTexture uses it. Main thread only (a source may
// capture on a thread of its own behind it).
class CameraStream {
 public:
  virtual ~CameraStream() = default;

  // Start and stop delivering pictures; the device stays open in between.
  virtual void Start(double time) = 0;
  virtual void Stop() = 0;
  // Called once per frame with the game time while started: when a picture newer than the last
  // one handed out is there, puts it into `into` (same size buffers are reused) and answers true.
  virtual bool Fetch(double time, CameraPicture& into) = 0;

  [[nodiscard]] virtual int Width() const = 0;
  [[nodiscard]] virtual int Height() const = 0;
  // Clockwise degrees the picture must be turned to stand upright, and whether it arrives
  // upside down. Desktop sources deliver upright pictures.
  [[nodiscard]] virtual int RotationAngle() const { return 0; }
  [[nodiscard]] virtual bool VerticallyMirrored() const { return false; }
};

}  // namespace tobbel
