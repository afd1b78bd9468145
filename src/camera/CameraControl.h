#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/EventData.h"
#include "app/EventSubscriptions.h"
#include "platform/camera/CameraDevice.h"
#include "platform/camera/JpegEncoder.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Object.h"
#include "protocol/ProtocolEnum.h"
#include "protocol/SocketValue.h"

namespace tobbel {

class CameraService;
class CameraTexture;
class RawImage;
class Text;

// The camera view: asks for the camera permission, opens the camera, shows its picture as the
// preview and streams it to the recognition service one frame at a time. Late in every frame,
// when the camera has a new picture and a frame may go (isAskImg), the picture is encoded as
// JPEG and sent with the code of the recognition phase it owns (1 find, 2 lock, 3 action). The
// next frame may go after a reply (ASK_NEW_IMG), one second after the lock, or 10 s after the
// last frame without a reply. The preview fills the screen while the child is to wave (phase 2)
// and is small otherwise.
//
// Main thread only.
class CameraControl : public Behaviour {
 public:
  static constexpr double kStartWait = 5.0;
  static constexpr double kReplyFallback = 10.0;
  static constexpr double kLockEffectWait = 1.0;
  static constexpr float kGrowSeconds = 0.5F;
  static constexpr float kShrinkSeconds = 1.0F;
  static constexpr int kQuality = 75;
  static constexpr int kFind = 1;
  static constexpr int kLock = 2;
  static constexpr int kAction = 3;
  static constexpr std::string_view kTipWave = "请挥挥手确认主玩家";
  static constexpr const char* kClick = "yx_click";
  static constexpr const char* kLockEffect = "yx_playerconfirm";

  Handle<LayoutRect> rawImageCan;   // the preview's container, moved and sized per phase
  Handle<RawImage> rawImage;        // the preview picture
  Handle<LayoutRect> rawImageRect;  // where the small preview sits
  Handle<Text> sendImgRateTxt;
  bool isSentImageToServer = true;

  std::shared_ptr<CameraTexture> webCamTexture;
  // The picture's pixels (RGBA), sized on the first frame sent and reused. The encoder reads
  // them as they are: there is no second copy of the picture to encode from.
  std::vector<std::uint8_t> ColorData;
  bool isAskImg = true;
  std::int32_t recognitionState = kFind;
  double preTime = 0.0;
  double preSentTime = 0.0;
  std::int32_t count = 0;
  // The chosen camera faces the player; the reply handling swaps left and right by it.
  static inline bool IsFontface = false;

  // Settings: "rawImageCan", "rawImage", "rawImageRect", "sendImgRateTxt" (paths from this
  // node), "isSentImageToServer" (bool, default true), "recognitionState" (the first phase, 1).
  void Configure(const nlohmann::json& settings) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  // The preview frame around the camera picture, shown once a picture has come.
  void ShowPreviewFrame(bool shown) const;

  // The permission flow; the camera routine follows a grant.
  void OpenCamera();
  Routine StartCamera();
  Routine WaitLockPlayerEffect();
  void ResizeRawImg();

  void OnAskNewImg(const EventData& event);
  void OnRecognitionResult(const EventData& event);
  void OnRecognitionStateChange(const EventData& event);

  // The device the camera routine takes: the last one not facing the front, else the first.
  // devices must not be empty.
  [[nodiscard]] static std::size_t ChooseDevice(const std::vector<CameraDevice>& devices);
  // The frame code of a phase; false for a phase that sends nothing.
  [[nodiscard]] static bool CodeOf(std::int32_t state, ProtocolEnum& code);

  // The camera service the view uses (the program's shared one unless a test sets another
  // before the view is first shown).
  void SetService(CameraService& service) { service_ = &service; }

 private:
  void OnPermission(std::string_view answerLine, bool granted);
  void Grow();
  void Shrink();
  void MoveCan(LayoutRect::Vec2 size, LayoutRect::Vec2 position, float seconds);
  [[nodiscard]] CameraService& Service() const;
  static void ShowTip(std::string_view text);
  static void HideTip();

  CameraService* service_ = nullptr;
  JpegEncoder encoder_;
  // The one-value list of every frame sent; its byte string keeps its capacity.
  SocketValueList frame_{SocketValue(SocketBytes{})};
  EventSubscriptions events_;
  bool framePending_ = false;  // the preview's frame waits for the first picture
};

}  // namespace tobbel
