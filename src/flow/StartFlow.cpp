/*
 * Runs the start-up sequence as one chain of calls: Begin starts a coroutine that sends the
 * version request and waits for its answer, and OnVersionResult then chooses between the update
 * prompt, a normal start and the fallback address. The paths that go on share two steps,
 * ConnectSocket and ShowPrevacy, and the second ends in Unlock once consent is known. The owner
 * handle and the services kept by Begin are the shared state, so Begin has to come first. The
 * screens are looked up again at each step, because the node or its component may be gone by the
 * time an answer arrives.
 */
#include "flow/StartFlow.h"

#include <functional>
#include <memory>
#include <optional>

#include "flow/StartScreens.h"
#include "flow/VersionReply.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Log.h"
#include "platform/resource/TextExcerpt.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Node.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PersistentStore.h"
#include "recognition/SocketManager.h"
#include "usagelog/DataLogManagerForCore.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {
namespace {

// A version reply is a short JSON object; more of one is not worth a log line.
constexpr std::size_t kQuotedBodyBytes = 200;

// Kept out of the routine: its lambdas then hold no coroutine locals.
std::function<bool()> Answered(const std::shared_ptr<std::optional<HttpResult>>& answer) {
  return [answer] { return answer->has_value(); };
}

}  // namespace

std::string StartFlow::VersionUrl() const {
  const std::string version =
      settings_.version.empty() ? DeviceInfo::Shared().VersionName() : settings_.version;
  return "http://" + settings_.server + ":" + std::to_string(settings_.port) + kVersionPath +
         "?currVersion=" + version;
}

void StartFlow::Begin(Behaviour& owner, const AppServices& services) {
  if (begun_) return;
  owner_ = &owner;
  services_ = services;
  // Screens() reads owner_, so the handle is set before this test. begun_ is still false here, so
  // a call that finds no screens leaves a later call free to start the flow.
  if (Screens() == nullptr) return;
  begun_ = true;
  owner.StartRoutine(GetRequest(VersionUrl()));
}

StartScreens* StartFlow::Screens() const {
  const Behaviour* owner = owner_.Get();
  return owner != nullptr ? owner->GetNode().GetComponent<StartScreens>() : nullptr;
}

std::shared_ptr<std::optional<HttpResult>> StartFlow::Ask(const std::string& uri) const {
  // Shared with the callback: the request may outlive the routine waiting for it.
  auto answer = std::make_shared<std::optional<HttpResult>>();
  HttpClient::Shared().Get(
      uri, [answer](const HttpResult& result) { answer->emplace(result); }, settings_.timeLimit);
  return answer;
}

// The URI is taken by value because the coroutine outlives the call in Begin, whose temporary
// string is gone by then.
Routine StartFlow::GetRequest(std::string uri) {
  Log::Debug("ask version: " + uri);
  const std::shared_ptr<std::optional<HttpResult>> answer = Ask(uri);
  co_await WaitUntil(Answered(answer));
  OnVersionResult(answer->value());
}

void StartFlow::OnVersionResult(const HttpResult& result) {
  if (!result.success) {
    Fallback(TextExcerpt::Of(result.error, kQuotedBodyBytes));
    return;
  }
  // The body is the peer's: quoted short and escaped.
  Log::Debug("received version: " + TextExcerpt::Of(result.body, kQuotedBodyBytes));
  const VersionReply::Verdict verdict = VersionReply::Read(result.status, result.body);
  // A non-empty failure is the sign of a refused reply; code and address are empty then and must
  // not be used.
  if (!verdict.failure.empty()) {
    Fallback(verdict.failure);
    return;
  }
  StartScreens* screens = Screens();
  const std::string& code = verdict.code;
  // Handled before the address is read, since this verdict carries none. Returning here neither
  // connects nor reaches the privacy gate.
  if (code == "10002") {
    if (screens == nullptr || !screens->AskToUpdate(true, nullptr)) {
      Log::Error("start flow: no update prompt for a version too old");
    }
    return;
  }
  const std::string& address = verdict.address;
  if (code == "10000") {
    if (screens != nullptr) screens->DropUpdatePrompt();
    ConnectSocket(address);
    ShowPrevacy();
    return;
  }
  // "10001": nothing goes on until the child chooses to go on.
  const auto goOn = [owner = owner_, this, ip = address] {
    // The flow is a member of its owner, so `this` may be used only while the owner lives.
    // ConnectSocket is static and uses the captured copy of the address, so it needs no such
    // check.
    if (owner.IsAlive()) ShowPrevacy();
    ConnectSocket(ip);
  };
  // The prompt receives a copy of goOn, so the local one can still run when no prompt could be
  // shown.
  if (screens == nullptr || !screens->AskToUpdate(false, goOn)) {
    Log::Error("start flow: no update prompt; going on");
    goOn();
  }
}

void StartFlow::Fallback(const std::string& why) {
  Log::Debug("error version: " + why);
  ConnectSocket(settings_.fallback);
  ShowPrevacy();
}

void StartFlow::ConnectSocket(const std::string& address) {
  Log::Debug("connect recognition: " + address + ":" + std::to_string(kRecognitionPort));
  SocketManager::Ins().ConnectSocket(address, kRecognitionPort);
}

void StartFlow::ShowPrevacy() {
  StartScreens* screens = Screens();
  // Consent is the 1 the consent screen stores, nothing else found under the key.
  if (services_.store->GetInt(kPrivacyKey) == 1) {
    Log::Debug("privacy gate: consent stored");
    Unlock();
    if (screens != nullptr) screens->DropConsent();
    return;
  }
  if (screens == nullptr || !screens->CanAskConsent()) {
    // Without the screen consent cannot be asked, so nothing is unlocked.
    Log::Error("start flow: no privacy screen; the game cannot go on");
    return;
  }
  Log::Debug("privacy gate: asking");
  UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_PREVACY, "", "open"});
  screens->AskConsent([owner = owner_, this] {
    if (owner.IsAlive()) {
      Unlock();
    } else {
      // The loading screen is reached through the owner's node, so without the owner the agreement
      // can still unlock the log but opens nothing.
      DataLogManagerForCore::Ins().IsLock(false);
    }
  });
}

void StartFlow::Unlock() const {
  // Unlocking comes before the screen lookup, so a missing loading screen costs an error line but
  // not the unlocked log.
  DataLogManagerForCore::Ins().IsLock(false);
  StartScreens* screens = Screens();
  if (screens == nullptr || !screens->OpenLoading()) {
    Log::Error("start flow: no loading screen to open");
  }
}

}  // namespace tobbel
