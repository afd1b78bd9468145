#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tobbel {

class AnimationPlayer;

// One star on the level map. The unlit picture is always there; `ani` is the lit star drawn over
// it, shown only while the star is lit.
class SViewMapLevelStar : public Component {
 public:
  static constexpr const char* kLightAnimation = "animation";

  Handle<AnimationPlayer> ani;

  // Settings: "ani", the child path of the lit star's AnimationPlayer. A path that leads nowhere
  // is logged and the field stays empty.
  void Configure(const nlohmann::json& settings) override;

  // isbling false: unlit. isbling true: lit, at rest; with isShowEff the light-up animation plays
  // once first.
  void SetState(bool isbling, bool isShowEff);
};

}  // namespace tobbel
