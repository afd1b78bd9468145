#pragma once

namespace tobbel::vision {

// A box in fractions of the picture: x from 0 at the left edge to 1 at the right, y from 0 at
// the top to 1 at the bottom, (x1, y1) the upper-left corner.
struct Box {
  float x1 = 0.0F;
  float y1 = 0.0F;
  float x2 = 0.0F;
  float y2 = 0.0F;

  [[nodiscard]] float CenterX() const { return (x1 + x2) * 0.5F; }
  [[nodiscard]] float Height() const { return y2 - y1; }
};

}  // namespace tobbel::vision
