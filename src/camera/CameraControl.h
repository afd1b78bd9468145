#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "body/PlayerLock.h"
#include "camera/CameraServices.h"
#include "platform/camera/CameraDevice.h"
#include "platform/camera/JpegEncoder.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Object.h"
#include "protocol/ProtocolEnum.h"
#include "protocol/SocketValue.h"

namespace tobbel {
namespace test {
struct CameraProbe;
}

class CameraService;
class CameraTexture;
class RawImage;
class Text;

// The camera view: asks for the camera permission, opens the camera, shows its picture as the
// preview and streams it to the recognition service one frame at a time. Late in every frame,
// when the camera has a picture not sent yet and the link's frame gate lets one go, the picture
// is encoded as JPEG and sent with the code of the body's phase (1 find, 2 lock, 3 action); the
// body opens the gate again when the reply is in. The preview fills the screen while the child
// is to wave (the lock phase) and is small otherwise.
//
// Main thread only.
class CameraControl : public Behaviour {
 public:
  static constexpr double kStartWait = 5.0;
  static constexpr float kGrowSeconds = 0.5F;
  static constexpr float kShrinkSeconds = 1.0F;
  static constexpr int kQuality = 75;
  static constexpr std::string_view kTipWave = "请挥挥手确认主玩家";
  static constexpr const char* kClick = "yx_click";

  // Settings: "rawImageCan", "rawImage", "rawImageRect", "sendImgRateTxt" (paths from this
  // node), "isSentImageToServer" (bool, default true), "recognitionState" (the body's first
  // phase: the action test scene has no lock and starts in 3).
  void Configure(const nlohmann::json& settings) override;
  // What the view works with; a view made without them sends nothing and shows no tip.
  void Use(const CameraServices& services);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  // The preview frame around the camera picture, shown once a picture has come.
  void ShowPreviewFrame(bool shown) const;

  // The permission flow; the camera routine follows a grant.
  void OpenCamera();
  Routine StartCamera();
  // The preview's size for the body's phase: large while the child is to wave.
  void ResizeRawImg();

  // The device the camera routine takes: the last one not facing the front, else the first.
  // devices must not be empty.
  [[nodiscard]] static std::size_t ChooseDevice(const std::vector<CameraDevice>& devices);
  // The frame code of a phase; false for a phase that sends nothing.
  [[nodiscard]] static bool CodeOf(BodyPhase phase, ProtocolEnum& code);
  [[nodiscard]] const std::shared_ptr<CameraTexture>& Texture() const { return webCamTexture_; }
  [[nodiscard]] RawImage* Preview() const { return rawImage_.Get(); }
  [[nodiscard]] LayoutRect* PreviewCan() const { return rawImageCan_.Get(); }
  [[nodiscard]] LayoutRect* SmallPreview() const { return rawImageRect_.Get(); }
  [[nodiscard]] Text* RateText() const { return sendImgRateTxt_.Get(); }
  // Frames encoded in the last whole second.
  [[nodiscard]] std::int32_t FramesLastSecond() const { return rate_; }

  // The camera service the view uses (the program's shared one unless a test sets another
  // before the view is first shown).
  void SetService(CameraService& service) { service_ = &service; }

 private:
  friend struct test::CameraProbe;

  void OnPermission(std::string_view answerLine, bool granted);
  void Grow();
  void Shrink();
  void MoveCan(LayoutRect::Vec2 size, LayoutRect::Vec2 position, float seconds);
  void OnPhase(BodyPhase phase);
  [[nodiscard]] CameraService& Service() const;
  [[nodiscard]] BodyPhase Phase() const;

  Handle<LayoutRect> rawImageCan_;   // the preview's container, moved and sized per phase
  Handle<RawImage> rawImage_;        // the preview picture
  Handle<LayoutRect> rawImageRect_;  // where the small preview sits
  Handle<Text> sendImgRateTxt_;
  bool isSentImageToServer_ = true;
  std::optional<std::int32_t> firstPhase_;
  std::optional<CameraServices> services_;
  std::optional<BodyPhase> shownPhase_;  // the phase the preview was last sized for

  std::shared_ptr<CameraTexture> webCamTexture_;
  // The picture's pixels (RGBA), sized on the first frame sent and reused. The encoder reads
  // them as they are: there is no second copy of the picture to encode from.
  std::vector<std::uint8_t> colorData_;
  double rateSince_ = 0.0;
  std::int32_t count_ = 0;
  std::int32_t rate_ = 0;

  CameraService* service_ = nullptr;
  JpegEncoder encoder_;
  // The one-value list of every frame sent; its byte string keeps its capacity.
  SocketValueList frame_{SocketValue(SocketBytes{})};
  bool framePending_ = false;      // the preview's frame waits for the first picture
  std::uint64_t sentVersion_ = 0;  // the camera picture last sent (0: none)
};

}  // namespace tobbel
