#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Text.h"

namespace tobbel {

// Measures the frame rate on the real clock (game speed does not matter) and shows it as
// "FPS: N" once a second has gone by. The counters are shared by every instance.
class FrameUtils : public Behaviour {
 public:
  static inline int FrameCount = 0;      // frames since the last read-out
  static inline float DeltaTime = 0.0F;  // real seconds since the last read-out
  static inline int FrameRate = 0;       // the last read-out, whole frames per second

  // Where the rate is shown; nothing is shown while it is unset or gone.
  Handle<Text> Txt;

  // Settings: "Txt" (path of a child node, relative to this node, that carries the Text).
  void Configure(const nlohmann::json& settings) override;
  void Start() override;
  void Update() override;

 private:
  void ResolveTxt();

  std::string txtPath_;
};

}  // namespace tobbel
