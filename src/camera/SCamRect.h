#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"

namespace tobbel {

class Image;

// One box marker on the camera preview: its image shows one of four frames, small or large,
// orange (a body seen) or green (the main player).
class SCamRect : public Behaviour {
 public:
  // Small orange, large orange, small green, large green.
  std::array<std::string, 4> rects;
  Handle<Image> img;

  // Settings: "rects" (the four picture paths in that order), "img" (path from this node to the
  // Image; empty or left out: this node's own).
  void Configure(const nlohmann::json& settings) override;
  // "green" picks a green frame; any other colour an orange one.
  void SetRect(bool isBig, std::string_view color);
};

}  // namespace tobbel
