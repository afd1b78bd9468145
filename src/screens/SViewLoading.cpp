/*
 * Holds the start of the app back until a minimum time has passed and the camera has reported in.
 * The first enable resolves the scene paths, starts the bar and the camera and launches the timer
 * routine; the routine and the CAMERA_OK handler each set a flag and call Test, which acts once
 * both are set.
 */
#include "screens/SViewLoading.h"

#include "app/ENUM_EVENT.h"
#include "app/Listener.h"
#include "app/ScreenSettings.h"
#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "screens/SGuideVideo.h"

namespace tobbel {

void SViewLoading::Configure(const nlohmann::json& settings) {
  const ScreenSettings s(GetNode(), settings, "SViewLoading");
  loadingLine = s.ChildNode("loadingLine");
  videoPath_ = settings.value("viewVideo", videoPath_);
  cameraPath_ = settings.value("CamCanObj", cameraPath_);
}

void SViewLoading::OnEnable() {
  if (shown_) return;
  shown_ = true;
  FirstShown();
}

void SViewLoading::FirstShown() {
  Scene& scene = Engine::Current().GetScene();
  Node* video = videoPath_.empty() ? nullptr : scene.FindPath(videoPath_);
  viewVideo = video != nullptr ? video->GetComponent<SGuideVideo>() : nullptr;
  if (!viewVideo) Log::Error("SViewLoading: no guide video at \"" + videoPath_ + "\"");
  CamCanObj = cameraPath_.empty() ? nullptr : scene.FindPath(cameraPath_);
  if (!CamCanObj) Log::Error("SViewLoading: no camera view at \"" + cameraPath_ + "\"");

  if (SGuideVideo* guide = viewVideo.Get()) guide->GetNode().SetActive(true);
  if (Node* line = loadingLine.Get()) Engine::Current().Tweens().ScaleX(line, kFill, kFillSeconds);
  // Listening begins before the camera view is activated, so a report sent during activation is
  // still heard.
  events_.Listen(ENUM_EVENT::CAMERA_OK, Listener::Of(this, &SViewLoading::OnCameraOk));
  if (Node* camera = CamCanObj.Get()) camera->SetActive(true);
  StartRoutine(WaitEff());
}

Routine SViewLoading::WaitEff() {
  co_await WaitForSeconds(kMinSeconds);
  isEffOk = true;
  Test();
}

void SViewLoading::OnCameraOk(const EventData& event) {
  (void)event;
  events_.Stop(ENUM_EVENT::CAMERA_OK, Listener::Of(this, &SViewLoading::OnCameraOk));
  isCamOk = true;
  Test();
}

void SViewLoading::Test() {
  // The two flags may come in either order. The pending check keeps a further call from starting
  // the video and destroying the node twice.
  if (!isCamOk || !isEffOk || GetNode().IsDestroyPending()) return;
  if (SGuideVideo* guide = viewVideo.Get()) guide->Play();
  Engine::Current().GetScene().Destroy(&GetNode());
}

}  // namespace tobbel
