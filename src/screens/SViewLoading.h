#pragma once

#include <string>

#include "app/EventData.h"
#include "app/EventSubscriptions.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"

namespace tobbel {

class Node;
class SGuideVideo;

// The loading screen shown when the privacy gate is passed: switches the guide video and the
// camera view on, fills the bar and waits until at least 1.2 s have passed and the camera has
// delivered its first picture (CAMERA_OK); then it starts the guide video and goes away.
// Without a camera picture it keeps waiting with the bar nearly full.
class SViewLoading : public Behaviour {
 public:
  static constexpr double kMinSeconds = 1.2;
  static constexpr float kFill = 0.99F;
  // Over the camera's own start wait (5 s before it opens) and its first picture, not 1 s: a
  // bar full after one second stood still for four while the screen still waited.
  static constexpr float kFillSeconds = 5.5F;

  // Settings: "loadingLine" (path from this node), "viewVideo" and "CamCanObj" (scene paths,
  // resolved when the screen is first shown; the camera view may be absent from a scene).
  void Configure(const nlohmann::json& settings) override;
  void OnEnable() override;

  void OnCameraOk(const EventData& event);
  void Test();

 private:
  void FirstShown();
  Routine WaitEff();

  Handle<Node> loadingLine;  // its local x scale is the fill
  Handle<SGuideVideo> viewVideo;
  Handle<Node> CamCanObj;  // the camera view; activating it starts the camera
  bool isCamOk = false;
  bool isEffOk = false;
  std::string videoPath_;
  std::string cameraPath_;
  bool shown_ = false;
  EventSubscriptions events_;
};

}  // namespace tobbel
