#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/EventSubscriptions.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"

namespace tobbel {

class Node;
class SViewEndRestart;
class SViewFail;
class SViewInfo;
class SViewUpdate;
class SViewWin;
class ViewPrivacyProtocol;
class ViewTipsBottom;
struct HttpResult;

// The screen manager on "Launcher": holds every screen of the game, prepares the in-game screens
// once when the scene starts and runs the start flow up to the loading screen: the version check
// (which hands out the recognition service's address), the connection to that service, and the
// privacy gate, which alone unlocks the usage log. Others reach it through the "Launcher" node
// for the bottom tip line.
//
// Settings name each screen's node by its scene path ("Canvas/ViewWin"), resolved at Start once
// the whole scene exists; a screen that cannot be found is logged and left unset, and the others
// are still prepared.
class UIManager : public Behaviour {
 public:
  Handle<ViewTipsBottom> viewTipsBottom;
  Handle<SViewFail> viewFail;
  Handle<SViewWin> viewWin;
  Handle<SViewInfo> viewInfo;
  Handle<SViewEndRestart> viewEndRestart;
  Handle<ViewPrivacyProtocol> viewPrivacyProtocol;
  Handle<Node> loading;  // inactive until the privacy gate is passed
  Handle<SViewUpdate> viewUpdate;

  static constexpr int kVersionPort = 25608;
  static constexpr const char* kVersionPath = "/logServer/log/ai/IPV";
  static constexpr int kRecognitionPort = 10080;
  static constexpr const char* kPrivacyKey = "privacy";
  // Said once a session on the bottom tip line when a save finds the disk full.
  static constexpr const char* kTipDiskFull = "磁盘满了，这次游戏的进度保存不了";
  static constexpr double kTipDiskFullSeconds = 8.0;

  // What the program fixes for the start flow before the first frame.
  struct StartSettings {
    std::string server = "127.0.0.1";    // host of the version check
    int port = kVersionPort;             // only tests move it, to a server of their own
    std::string fallback = "127.0.0.1";  // recognition address when the check fails
    std::string version;                 // the app's version; empty: the device facts' one
    // A server that accepts and never answers must not hold the game before the privacy gate.
    std::chrono::milliseconds timeLimit = std::chrono::seconds(10);
  };
  void SetStartSettings(StartSettings settings) { start_ = std::move(settings); }
  [[nodiscard]] const StartSettings& GetStartSettings() const { return start_; }
  // http://server:port/logServer/log/ai/IPV?currVersion=version (appended unescaped).
  [[nodiscard]] std::string VersionUrl() const;

  // Settings: "viewTipsBottom", "viewFail", "viewWin", "viewInfo", "viewEndRestart",
  // "viewPrivacyProtocol", "loading", "viewUpdate": scene paths of the screens' nodes.
  void Configure(const nlohmann::json& settings) override;
  // Resolves the screens, then prepares the fail screen, the win screen, the HUD and the
  // all-levels-finished screen, in that order (each hides itself and listens to its events),
  // then starts the version check.
  void Start() override;

  // The version check: one GET, then its result (see OnVersionResult).
  Routine GetRequest(std::string uri);
  // The verdict: "10000" connects and passes on to the gate; "10001" asks first (update form),
  // then passes the gate and connects; "10002" leaves only the way out (too-old form). A failed
  // request, a status other than 200, a reply that is not a JSON object, a missing or unknown
  // "updateCode", or an "ipAddress" VersionReply refuses connect to the fallback and go on to the
  // gate. The body reaches the log escaped and cut short.
  void OnVersionResult(const HttpResult& result);
  // The privacy gate: straight through when consent is stored, else the consent screen.
  void ShowPrevacy();

  // The screen manager of the running scene, or nullptr without one.
  [[nodiscard]] static UIManager* Find();

 private:
  template <typename T>
  void Resolve(const std::string& path, const char* field, Handle<T>& handle);
  // Sends the version check; the answer is set when it completes.
  [[nodiscard]] std::shared_ptr<std::optional<HttpResult>> Ask(const std::string& uri) const;
  // The one place the start flow reaches the recognition link; fire and forget.
  static void ConnectSocket(const std::string& address);
  void Fallback(const std::string& why);
  void PassGate();
  void OnDiskFull(const EventData& event);
  Routine SayDiskFull();

  std::string tipsPath_;
  std::string failPath_;
  std::string winPath_;
  std::string infoPath_;
  std::string endRestartPath_;
  std::string privacyPath_;
  std::string loadingPath_;
  std::string updatePath_;
  StartSettings start_;
  bool diskFullSaid_ = false;
  EventSubscriptions events_;
};

}  // namespace tobbel
