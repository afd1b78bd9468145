#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/AppServices.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Object.h"

namespace tobbel {

class Behaviour;
class StartScreens;
struct HttpResult;

// The start flow from launch to the loading screen, run by the start-up behaviour: the version
// check (which hands out the recognition service's address), the connection to that service,
// and the privacy gate, which alone unlocks the usage log. It decides; what it shows goes
// through the StartScreens on its owner's node, looked up when needed.
//
// Lifetime: a member of its owner, whose routine runs the check; the continuations it hands to
// the screens hold a handle to the owner and do nothing of the flow once it is gone.
class StartFlow {
 public:
  static constexpr int kVersionPort = 25608;
  static constexpr const char* kVersionPath = "/logServer/log/ai/IPV";
  static constexpr int kRecognitionPort = 10080;
  static constexpr const char* kPrivacyKey = "privacy";

  // What the program fixes for the flow before the first frame.
  struct Settings {
    std::string server = "127.0.0.1";    // host of the version check
    int port = kVersionPort;             // only tests move it, to a server of their own
    std::string fallback = "127.0.0.1";  // recognition address when the check fails
    std::string version;                 // the app's version; empty: the device facts' one
    // A server that accepts and never answers must not hold the game before the privacy gate.
    std::chrono::milliseconds timeLimit = std::chrono::seconds(10);
  };
  void SetSettings(Settings settings) { settings_ = std::move(settings); }
  [[nodiscard]] const Settings& GetSettings() const { return settings_; }
  // http://server:port/logServer/log/ai/IPV?currVersion=version (appended unescaped).
  [[nodiscard]] std::string VersionUrl() const;

  // Starts the version check on the owner, when its node carries the screens; a scene without
  // them (the action test scene) has no start flow. Once. The privacy gate reads the stored
  // consent from the services' store.
  void Begin(Behaviour& owner, const AppServices& services);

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

 private:
  [[nodiscard]] StartScreens* Screens() const;
  // Sends the version check; the answer is set when it completes.
  [[nodiscard]] std::shared_ptr<std::optional<HttpResult>> Ask(const std::string& uri) const;
  // The one place the start flow reaches the recognition link; fire and forget.
  static void ConnectSocket(const std::string& address);
  void Fallback(const std::string& why);
  // The usage log unlocked and the loading screen open.
  void Unlock() const;

  Settings settings_;
  Handle<Behaviour> owner_;
  AppServices services_;
  bool begun_ = false;
};

}  // namespace tobbel
