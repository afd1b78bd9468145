#pragma once

namespace tobbel {

// Frame step 6: draws the scene. Headless runs have none.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual void Render() = 0;
};

}  // namespace tobbel
