/*
 * Connects the screens at start-up and decides how the game goes on. Start turns the configured
 * paths into handles, so Configure has to run first, and then sends the version request.
 * OnVersionResult either stops at the update prompt or connects the recognition socket and enters
 * the consent gate; a failed request or bad reply goes on with the fallback address. The gate ends
 * in Unlock, which releases the usage log and opens the loading screen.
 */
#include "screens/UIManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "app/ENUM_EVENT.h"
#include "app/LogUtils.h"
#include "platform/device/DeviceInfo.h"
#include "platform/frame/Engine.h"
#include "platform/resource/TextExcerpt.h"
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
#include "screens/VersionReply.h"
#include "screens/ViewPrivacyProtocol.h"
#include "screens/ViewTipsBottom.h"
#include "usagelog/DataLogManagerForCore.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {
namespace {

constexpr const char* kLauncherName = "Launcher";
// A version reply is a short JSON object; more of one is not worth a log line.
constexpr std::size_t kQuotedBodyBytes = 200;

// Gives nullptr when there is no engine yet or the path is empty, so Find can be called at any
// time.
Node* FindInScene(std::string_view path) {
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr || path.empty()) return nullptr;
  return engine->GetScene().FindPath(path);
}

// Kept out of the routine: its lambdas then hold no coroutine locals.
std::function<bool()> Answered(const std::shared_ptr<std::optional<HttpResult>>& answer) {
  // Captures the shared pointer by value, which keeps the answer's slot alive while the wait polls
  // it.
  return [answer] { return answer->has_value(); };
}

void Unlock(const Handle<Node>& loading) {
  // The log is released even when the loading screen is missing.
  DataLogManagerForCore::Ins().IsLock(false);
  if (Node* n = loading.Get()) {
    n->SetActive(true);
  } else {
    LogUtils::LogError("UIManager: no loading screen to open");
  }
}

}  // namespace

void UIManager::Configure(const nlohmann::json& settings) {
  // Each path is its own default, so an absent key leaves the present value in place.
  tipsPath_ = settings.value("viewTipsBottom", tipsPath_);
  failPath_ = settings.value("viewFail", failPath_);
  winPath_ = settings.value("viewWin", winPath_);
  infoPath_ = settings.value("viewInfo", infoPath_);
  endRestartPath_ = settings.value("viewEndRestart", endRestartPath_);
  privacyPath_ = settings.value("viewPrivacyProtocol", privacyPath_);
  loadingPath_ = settings.value("loading", loadingPath_);
  updatePath_ = settings.value("viewUpdate", updatePath_);
}

// Fills a handle with the node itself when T is Node, otherwise with the component on that node;
// the choice is made at compile time because a Node is not a component. On failure the handle is
// emptied, and users of it must check Get().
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
  events_.Listen(ENUM_EVENT::PROGRESS_DISK_FULL, Listener::Of(this, &UIManager::OnDiskFull));
  StartRoutine(GetRequest(VersionUrl()));
}

void UIManager::OnDiskFull(const EventData& event) {
  (void)event;
  // The log has every failed save; the child is told once.
  if (diskFullSaid_) return;
  diskFullSaid_ = true;
  StartRoutine(SayDiskFull());
}

Routine UIManager::SayDiskFull() {
  ViewTipsBottom* tips = viewTipsBottom.Get();
  if (tips == nullptr) co_return;
  tips->ShowTips(kTipDiskFull);
  co_await WaitForSeconds(kTipDiskFullSeconds);
  // The tips screen is fetched again because it may have been destroyed during the wait.
  if (ViewTipsBottom* still = viewTipsBottom.Get()) still->HideTips(kTipDiskFull);
}

std::string UIManager::VersionUrl() const {
  // A version set in start_ takes precedence over the device's own; with "1.2" the address ends in
  // "?currVersion=1.2".
  const std::string version =
      start_.version.empty() ? DeviceInfo::Shared().VersionName() : start_.version;
  return "http://" + start_.server + ":" + std::to_string(start_.port) + kVersionPath +
         "?currVersion=" + version;
}

// Returns a slot that stays empty while the request runs. The callback fills it on success and
// failure alike, so a filled slot means finished, not successful.
std::shared_ptr<std::optional<HttpResult>> UIManager::Ask(const std::string& uri) const {
  // Shared with the callback: the request may outlive the routine waiting for it.
  auto answer = std::make_shared<std::optional<HttpResult>>();
  HttpClient::Shared().Get(
      uri, [answer](const HttpResult& result) { answer->emplace(result); }, start_.timeLimit);
  return answer;
}

// Takes the address by value so that the coroutine owns it; a reference to the temporary from
// VersionUrl could dangle once the routine is suspended.
Routine UIManager::GetRequest(std::string uri) {
  LogUtils::Log("ask version: " + uri);
  const std::shared_ptr<std::optional<HttpResult>> answer = Ask(uri);
  // This wait has no limit of its own; it relies on the request, which was given start_.timeLimit,
  // to call back.
  co_await WaitUntil(Answered(answer));
  OnVersionResult(answer->value());
}

void UIManager::OnVersionResult(const HttpResult& result) {
  if (!result.success) {
    Fallback(TextExcerpt::Of(result.error, kQuotedBodyBytes));
    return;
  }
  // The body is the peer's: quoted short and escaped.
  LogUtils::Log("received version: " + TextExcerpt::Of(result.body, kQuotedBodyBytes));
  const VersionReply::Verdict verdict = VersionReply::Read(result.status, result.body);
  if (!verdict.failure.empty()) {
    Fallback(verdict.failure);
    return;
  }
  const std::string& code = verdict.code;
  // Too old: no socket is opened and the gate is not entered, even when the prompt is missing.
  if (code == "10002") {
    if (SViewUpdate* prompt = viewUpdate.Get()) {
      prompt->Show(true, nullptr);
    } else {
      LogUtils::LogError("UIManager: no update prompt for a version too old");
    }
    return;
  }
  const std::string& address = verdict.address;
  // Up to date: the prompt will not be needed and is removed.
  if (code == "10000") {
    if (SViewUpdate* prompt = viewUpdate.Get()) {
      Engine::Current().GetScene().Destroy(&prompt->GetNode());
    }
    ConnectSocket(address);
    ShowPrevacy();
    return;
  }
  // "10001": nothing goes on until the child chooses to go on.
  const Handle<UIManager> self(this);
  // The prompt may call this long after the reply is gone, so the address is copied and the
  // manager is held by handle. If the manager has been destroyed, the gate is skipped but the
  // socket still connects. Whatever code the two tests above let through arrives here.
  const auto goOn = [self, ip = address] {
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
  // Only the presence of the key counts, not its value.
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
  // Captures a copy of the loading handle instead of this, so the callback does not depend on the
  // manager still existing.
  privacy->OnPrivacyEnd = [loadingScreen = loading] { Unlock(loadingScreen); };
}

// With consent stored the privacy screen has no further use and is destroyed after the unlock.
void UIManager::PassGate() {
  Unlock(loading);
  if (ViewPrivacyProtocol* privacy = viewPrivacyProtocol.Get()) {
    Engine::Current().GetScene().Destroy(&privacy->GetNode());
  }
}

// Gives nullptr when the launcher node is missing or carries no UIManager.
UIManager* UIManager::Find() {
  Node* launcher = FindInScene(kLauncherName);
  return launcher != nullptr ? launcher->GetComponent<UIManager>() : nullptr;
}

}  // namespace tobbel
