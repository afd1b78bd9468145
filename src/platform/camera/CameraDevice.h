#pragma once

#include <string>

namespace tobbel {

// One camera the platform lists. The name is what a CameraTexture is opened by.
struct CameraDevice {
  std::string name;
  bool isFrontFacing = false;  // faces the person in front of the screen
};

}  // namespace tobbel
