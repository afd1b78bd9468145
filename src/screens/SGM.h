#pragma once

#include "platform/Behaviour.h"

namespace tobbel {

// The developers' panel on the main scene. On the desktop the keyboard stands in for the body:
// W/Up, S/Down, A/Left and D/Right post the four movement events, as the recognition replies do.
class SGM : public Behaviour {
 public:
  void Update() override;

  // Test buttons: 0 up, 1 down, 2 left, 3 right; any other number does nothing.
  static void OnD(int num);
};

}  // namespace tobbel
