#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "body/PlayerBody.h"
#include "camera/CameraControl.h"
#include "camera/Recognition.h"
#include "flow/GameManager.h"
#include "main/ScreenTipLine.h"
#include "platform/audio/AudioBackendScope.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/CameraSource.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "recognition/FramedSocket.h"
#include "recognition/SocketManager.h"
#include "screens/UIManager.h"
#include "screens/ViewTipsBottom.h"
#include "support/CameraProbe.h"
#include "support/EngineFixture.h"
#include "support/GameComponents.h"
#include "support/ProgramGame.h"
#include "usagelog/DataLogManagerForCore.h"

namespace tobbel::test {

// A camera source whose devices and permission answers a test sets, with the synthetic camera's
// pictures behind it. The permission is answered from the queue, one answer per check, and the
// last answer stays.
class PlannedCameraSource final : public CameraSource {
 public:
  std::vector<CameraDevice> devices{{"synthetic", true}};
  std::deque<CameraPermission> answers{CameraPermission::Granted};
  int opened = 0;
  std::string openedName = "?";

  [[nodiscard]] std::vector<CameraDevice> Devices() const override { return devices; }
  [[nodiscard]] CameraPermission CheckPermission() override {
    const CameraPermission now = answers.front();
    if (answers.size() > 1) answers.pop_front();
    return now;
  }
  [[nodiscard]] std::unique_ptr<CameraStream> Open(std::string_view device, int width, int height,
                                                   std::string& error) override {
    ++opened;
    openedName = std::string(device);
    return pictures_.Open({}, width, height, error);
  }
  [[nodiscard]] std::string Describe() const override { return "planned"; }

 private:
  SyntheticCameraSource pictures_;
};

// Calls the socket pump in every frame's first step, with the body after it, as the start-up
// behaviour does before the other behaviours' own steps.
class PumpBehaviour : public Behaviour {
 public:
  void Update() override {
    PlayerBody& body = PlayerBody::Shared();
    body.Attach(SocketManager::Ins());
    SocketManager::Ins().TestReceive();
    body.Update();
  }
};

// The main scene's camera view ("Canvas/CameraView" from its template, inactive until a test
// shows it) with the bottom tip line reached through "Launcher", a camera service of its own, the
// socket pump, recorded sounds and the usage log held back, on the fixed-step clock.
class CameraScene {
 public:
  explicit CameraScene(std::unique_ptr<CameraSource> camera = nullptr) {
    ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
    RegisterGameComponents();
    // As the start-up behaviour sets it: the first lock starts the level.
    PlayerBody::Shared().SetFirstLockHook([] { test::Game().Start(); });
    PlayerBody::Shared().SetTips(&tipLine);
    DataLogManagerForCore& log = DataLogManagerForCore::Ins();
    log.IsLock(true);
    log.ListTask.clear();
    if (camera == nullptr) camera = std::make_unique<PlannedCameraSource>();
    source = camera.get();
    service.SetSource(std::move(camera));
    fx.engine.Services().Add(&service);
    launcher = fx.Add("Launcher");
    launcher->AddComponent<PumpBehaviour>();
    // Only for the tip line: without the start-up behaviour no start flow runs here.
    screens = launcher->AddComponent<UIManager>();
    screens->SetEnabled(false);
    screens->Configure({{UIManager::kViewTipsBottom, "Canvas/ViewTipsBottom"}});
    canvas = fx.Add("Canvas");
    canvas->AddComponent<Canvas>();
    view = TemplateLoader::Shared().Instantiate("Screens/ViewCamera", canvas);
    Node* tipsNode = TemplateLoader::Shared().Instantiate("Screens/ViewTipsBottom", canvas);
    tips = tipsNode->GetComponent<ViewTipsBottom>();
    camera_ = view->GetComponent<CameraControl>();
    camera_->SetService(service);
    recognition = view->Find("can")->GetComponent<Recognition>();
  }
  ~CameraScene() {
    fx.engine.Services().Remove(&service);
    DataLogManagerForCore::Ins().ListTask.clear();
  }
  CameraScene(const CameraScene&) = delete;
  CameraScene& operator=(const CameraScene&) = delete;

  [[nodiscard]] CameraControl& Camera() const { return *camera_; }
  [[nodiscard]] static FrameGate& Gate() { return SocketManager::Ins().Frames(); }
  [[nodiscard]] static PlayerBody& Body() { return PlayerBody::Shared(); }
  void Show() { view->SetActive(true); }
  // Shows the view and runs past the camera routine's wait, until the camera plays.
  void ShowAndOpen() {
    Show();
    for (int i = 0; i < 60 * 8 && !camera_->Texture(); ++i)
      fx.Frames(1);
  }
  // Frames with a short real pause each, until done() holds or the real time runs out.
  template <class Done>
  bool Until(Done done, double realSeconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(realSeconds * 1000.0));
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      fx.Frames(1);
    }
    return true;
  }
  // Waits in real time, the game clock standing still, until the link holds n packets.
  bool UntilQueued(std::size_t n, double realSeconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(realSeconds * 1000.0));
    const auto& socket = SocketManager::Ins().Client();
    while (socket == nullptr || socket->PackageQuene.Count() < n) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // For a reply on its way: waits in real time, the game clock standing still, until the link
  // holds it, then steps frames (a few at most) until done. Stepping while the reply travels
  // would let the fixed-step clock run ahead on a slow machine, far enough for the camera's
  // ten-second fallback to send a picture of its own.
  template <class Done>
  bool AfterReply(Done done, double realSeconds = 5.0) {
    if (!UntilQueued(1, realSeconds)) return false;
    for (int frame = 0; frame < 10 && !done(); ++frame)
      fx.Frames(1);
    return done();
  }
  [[nodiscard]] std::string Tip() const {
    return tips->GetNode().ActiveSelf() ? tips->Label()->Value() : "";
  }
  // The clips asked for, in order, by their names (the folder and extension left out).
  [[nodiscard]] std::vector<std::string> Sounds() const {
    std::vector<std::string> out;
    for (const AudioRecord& r : audio.Records()) {
      if (r.action != AudioRecord::Action::Play) continue;
      const std::size_t slash = r.clip.find_last_of('/');
      std::string name = slash == std::string::npos ? r.clip : r.clip.substr(slash + 1);
      if (const std::size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
      if (name != "yx_bg") out.push_back(name);
    }
    return out;
  }
  // The usage events held back, as "ID module info".
  [[nodiscard]] static std::vector<std::string> UsageEvents() {
    std::vector<std::string> out;
    for (const auto& task : DataLogManagerForCore::Ins().ListTask) {
      std::string line;
      for (std::size_t i = 0; i < task.para.size(); ++i)
        line += (i == 0 ? "" : " ") + task.para[i].Text();
      out.push_back(line);
    }
    return out;
  }

  ScreenTipLine tipLine;  // the body's way to the tip line, as the program hands it in
  RecordingAudioBackend audio;
  AudioBackendScope audioScope{audio};
  EngineFixture fx;
  CameraService service;
  CameraSource* source = nullptr;
  Node* launcher = nullptr;
  UIManager* screens = nullptr;
  Node* canvas = nullptr;
  Node* view = nullptr;
  ViewTipsBottom* tips = nullptr;
  Recognition* recognition = nullptr;

 private:
  CameraControl* camera_ = nullptr;
};

}  // namespace tobbel::test
