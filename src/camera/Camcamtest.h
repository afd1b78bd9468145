#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/camera/JpegEncoder.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Object.h"

namespace tobbel {

class CameraService;
class CameraTexture;
class RawImage;
class Text;

// The camera test scene: opens the chosen camera at 640 x 480 at once and, every frame, reads,
// copies and encodes its picture, logging how long each step took; nothing is sent. Shows the
// preview and the number of frames encoded in the last second.
class Camcamtest : public Behaviour {
 public:
  Handle<LayoutRect> rawImageCan;  // unused, as in the game's view
  Handle<RawImage> rawImage;
  Handle<LayoutRect> rawImageRect;  // unused
  Handle<Text> sendImgRateTxt;
  std::shared_ptr<CameraTexture> webCamTexture;
  std::vector<std::uint8_t> ColorData;
  std::vector<std::uint8_t> CamTexture2D;
  std::int32_t Width = 640;
  std::int32_t Height = 480;
  bool isAskImg = true;
  double preTime = 0.0;
  std::int32_t count = 0;

  // Settings: "rawImage", "sendImgRateTxt" (paths from this node).
  void Configure(const nlohmann::json& settings) override;
  void Start() override;
  void LateUpdate() override;

  void SetService(CameraService& service) { service_ = &service; }

 private:
  Routine StartCamera();
  [[nodiscard]] CameraService& Service() const;

  CameraService* service_ = nullptr;
  JpegEncoder encoder_;
};

}  // namespace tobbel
