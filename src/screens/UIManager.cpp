#include "screens/UIManager.h"

#include <arpa/inet.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "app/LogUtils.h"
#include "platform/device/DeviceInfo.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PersistentStore.h"
#include "recognition/SocketManager.h"
#include "screens/SViewEndRestart.h"
#include "screens/SViewFail.h"
#include "screens/SViewInfo.h"
#include "screens/SViewUpdate.h"
#include "screens/SViewWin.h"
#include "screens/ViewPrivacyProtocol.h"
#include "screens/ViewTipsBottom.h"
#include "usagelog/DataLogManagerForCore.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {
namespace {

constexpr const char* kLauncherName = "Launcher";

Node* FindInScene(std::string_view path) {
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr || path.empty()) return nullptr;
  return engine->GetScene().FindPath(path);
}

// A member's text form: a string as it is, a number as written; anything else has none.
std::optional<std::string> TextOf(const nlohmann::json& reply, const char* key) {
  const auto it = reply.find(key);
  if (it == reply.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return std::nullopt;
}

// The client connects to addresses only and never looks a name up, so a host name could never
// be reached.
bool IsIpv4(const std::string& text) {
  in_addr parsed{};
  return ::inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

// Kept out of the routine: its lambdas then hold no coroutine locals.
std::function<bool()> Answered(const std::shared_ptr<std::optional<HttpResult>>& answer) {
  return [answer] { return answer->has_value(); };
}

void Unlock(const Handle<Node>& loading) {
  DataLogManagerForCore::Ins().IsLock(false);
  if (Node* n = loading.Get()) {
    n->SetActive(true);
  } else {
    LogUtils::LogError("UIManager: no loading screen to open");
  }
}

}  // namespace

void UIManager::Configure(const nlohmann::json& settings) {
  tipsPath_ = settings.value("viewTipsBottom", tipsPath_);
  failPath_ = settings.value("viewFail", failPath_);
  winPath_ = settings.value("viewWin", winPath_);
  infoPath_ = settings.value("viewInfo", infoPath_);
  endRestartPath_ = settings.value("viewEndRestart", endRestartPath_);
  privacyPath_ = settings.value("viewPrivacyProtocol", privacyPath_);
  loadingPath_ = settings.value("loading", loadingPath_);
  updatePath_ = settings.value("viewUpdate", updatePath_);
}

template <typename T>
void UIManager::Resolve(const std::string& path, const char* field, Handle<T>& handle) {
  Node* node = FindInScene(path);
  T* screen = nullptr;
  if constexpr (std::is_same_v<T, Node>) {
    screen = node;
  } else {
    screen = node != nullptr ? node->GetComponent<T>() : nullptr;
  }
  if (screen == nullptr) {
    LogUtils::LogError(std::string("UIManager: ") + field + " not found at \"" + path + "\"");
    handle = {};
    return;
  }
  handle = screen;
}

void UIManager::Start() {
  Resolve(tipsPath_, "viewTipsBottom", viewTipsBottom);
  Resolve(failPath_, "viewFail", viewFail);
  Resolve(winPath_, "viewWin", viewWin);
  Resolve(infoPath_, "viewInfo", viewInfo);
  Resolve(endRestartPath_, "viewEndRestart", viewEndRestart);
  Resolve(privacyPath_, "viewPrivacyProtocol", viewPrivacyProtocol);
  Resolve(loadingPath_, "loading", loading);
  Resolve(updatePath_, "viewUpdate", viewUpdate);

  if (SViewFail* fail = viewFail.Get()) fail->Init();
  if (SViewWin* win = viewWin.Get()) win->Init();
  if (SViewInfo* info = viewInfo.Get()) info->Init();
  if (SViewEndRestart* end = viewEndRestart.Get()) end->Init();
  StartRoutine(GetRequest(VersionUrl()));
}

std::string UIManager::VersionUrl() const {
  const std::string version =
      start_.version.empty() ? DeviceInfo::Shared().VersionName() : start_.version;
  return "http://" + start_.server + ":" + std::to_string(start_.port) + kVersionPath +
         "?currVersion=" + version;
}

std::shared_ptr<std::optional<HttpResult>> UIManager::Ask(const std::string& uri) const {
  // Shared with the callback: the request may outlive the routine waiting for it.
  auto answer = std::make_shared<std::optional<HttpResult>>();
  HttpClient::Shared().Get(
      uri, [answer](const HttpResult& result) { answer->emplace(result); }, start_.timeLimit);
  return answer;
}

Routine UIManager::GetRequest(std::string uri) {
  LogUtils::Log("ask version: " + uri);
  const std::shared_ptr<std::optional<HttpResult>> answer = Ask(uri);
  co_await WaitUntil(Answered(answer));
  OnVersionResult(answer->value());
}

void UIManager::OnVersionResult(const HttpResult& result) {
  if (!result.success) {
    Fallback(result.error);
    return;
  }
  LogUtils::Log("received version: " + result.body);
  const nlohmann::json reply = nlohmann::json::parse(result.body, nullptr, false);
  if (!reply.is_object()) {
    Fallback("the reply is not a JSON object");
    return;
  }
  const std::optional<std::string> code = TextOf(reply, "updateCode");
  if (!code) {
    Fallback("the reply has no \"updateCode\"");
    return;
  }
  if (*code != "10000" && *code != "10001" && *code != "10002") {
    Fallback("unknown \"updateCode\" " + *code);
    return;
  }
  if (*code == "10002") {
    if (SViewUpdate* prompt = viewUpdate.Get()) {
      prompt->Show(true, nullptr);
    } else {
      LogUtils::LogError("UIManager: no update prompt for a version too old");
    }
    return;
  }
  const std::optional<std::string> address = TextOf(reply, "ipAddress");
  if (!address || !IsIpv4(*address)) {
    Fallback("\"ipAddress\" is not an IPv4 address: " + address.value_or("(missing)"));
    return;
  }
  if (*code == "10000") {
    if (SViewUpdate* prompt = viewUpdate.Get()) {
      Engine::Current().GetScene().Destroy(&prompt->GetNode());
    }
    ConnectSocket(*address);
    ShowPrevacy();
    return;
  }
  // "10001": nothing goes on until the child chooses to go on.
  const Handle<UIManager> self(this);
  const auto goOn = [self, ip = *address] {
    if (UIManager* manager = self.Get()) manager->ShowPrevacy();
    ConnectSocket(ip);
  };
  if (SViewUpdate* prompt = viewUpdate.Get()) {
    prompt->Show(false, goOn);
  } else {
    LogUtils::LogError("UIManager: no update prompt; going on");
    goOn();
  }
}

void UIManager::Fallback(const std::string& why) {
  LogUtils::Log("error version: " + why);
  ConnectSocket(start_.fallback);
  ShowPrevacy();
}

void UIManager::ConnectSocket(const std::string& address) {
  LogUtils::Log("connect recognition: " + address + ":" + std::to_string(kRecognitionPort));
  SocketManager::Ins().ConnectSocket(address, kRecognitionPort);
}

void UIManager::ShowPrevacy() {
  if (PersistentStore::Shared().HasKey(kPrivacyKey)) {
    LogUtils::Log("privacy gate: consent stored");
    PassGate();
    return;
  }
  ViewPrivacyProtocol* privacy = viewPrivacyProtocol.Get();
  if (privacy == nullptr) {
    // Without the screen consent cannot be asked, so nothing is unlocked.
    LogUtils::LogError("UIManager: no privacy screen; the game cannot go on");
    return;
  }
  LogUtils::Log("privacy gate: asking");
  UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_PREVACY, "", "open"});
  privacy->GetNode().SetActive(true);
  privacy->OnPrivacyEnd = [loadingScreen = loading] { Unlock(loadingScreen); };
}

void UIManager::PassGate() {
  Unlock(loading);
  if (ViewPrivacyProtocol* privacy = viewPrivacyProtocol.Get()) {
    Engine::Current().GetScene().Destroy(&privacy->GetNode());
  }
}

UIManager* UIManager::Find() {
  Node* launcher = FindInScene(kLauncherName);
  return launcher != nullptr ? launcher->GetComponent<UIManager>() : nullptr;
}

}  // namespace tobbel
