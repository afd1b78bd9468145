/*
 * Ties the screen table to the screen stack: a request looks its screen up by name, pushes or
 * drops the node, and then sets the component up. Configure must come before Start, since Start
 * resolves the paths it stored. A missing screen makes a request return false or do nothing, so
 * the caller decides how to go on.
 */
#include "screens/UIManager.h"

#include <utility>

#include "app/ENUM_EVENT.h"
#include "app/Listener.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "screens/SViewEndRestart.h"
#include "screens/SViewFail.h"
#include "screens/SViewInfo.h"
#include "screens/SViewUpdate.h"
#include "screens/SViewWin.h"
#include "screens/ViewPrivacyProtocol.h"
#include "screens/ViewTipsBottom.h"

namespace tobbel {
namespace {

constexpr const char* kLauncherName = "Launcher";

}  // namespace

void UIManager::Configure(const nlohmann::json& settings) {
  table_.Configure(settings);
}

void UIManager::Start() {
  table_.Resolve();
  // The fail screen is given the stack; the pointer is to a member, so it holds only as long as
  // this manager.
  if (SViewFail* fail = table_.Get<SViewFail>(kViewFail)) fail->Init(&stack_);
  if (SViewWin* win = table_.Get<SViewWin>(kViewWin)) win->Init();
  if (SViewInfo* info = table_.Get<SViewInfo>(kViewInfo)) info->Init();
  if (SViewEndRestart* end = table_.Get<SViewEndRestart>(kViewEndRestart)) end->Init();
  events_.Listen(ENUM_EVENT::PROGRESS_DISK_FULL, Listener::Of(this, &UIManager::OnDiskFull));
}

ViewTipsBottom* UIManager::TipsBottom() {
  return table_.Get<ViewTipsBottom>(kViewTipsBottom);
}

void UIManager::OnDiskFull(const EventData& event) {
  (void)event;
  // The log has every failed save; the child is told once.
  if (diskFullSaid_) return;
  // Set before the routine starts, so further events during the wait start no second one. It stays
  // set even when there is no tip line to show the text.
  diskFullSaid_ = true;
  StartRoutine(SayDiskFull());
}

Routine UIManager::SayDiskFull() {
  ViewTipsBottom* tips = TipsBottom();
  if (tips == nullptr) co_return;
  // The tip line may be destroyed during the wait, so it is held by handle and fetched again
  // afterwards.
  const Handle<ViewTipsBottom> line(tips);
  tips->ShowTips(kTipDiskFull);
  co_await WaitForSeconds(kTipDiskFullSeconds);
  if (ViewTipsBottom* still = line.Get()) still->HideTips(kTipDiskFull);
}

// On false nothing was shown and goOn will not be called, so the caller has to continue by itself.
bool UIManager::AskToUpdate(bool tooLow, std::function<void()> goOn) {
  SViewUpdate* prompt = table_.Get<SViewUpdate>(kViewUpdate);
  if (prompt == nullptr) return false;
  // Pushed without a fade, so the prompt's node is already active when Show runs.
  stack_.Push(prompt->GetNode());
  prompt->Show(tooLow, std::move(goOn));
  return true;
}

void UIManager::DropUpdatePrompt() {
  // Looked up as a node, so it can be dropped even if the component is missing. Once the node is
  // destroyed, later requests for the prompt find nothing.
  if (Node* prompt = table_.Find(kViewUpdate)) stack_.Drop(*prompt);
}

bool UIManager::CanAskConsent() {
  return table_.Get<ViewPrivacyProtocol>(kViewPrivacyProtocol) != nullptr;
}

// Without the screen, `agreed` is discarded uncalled and nothing is returned to tell;
// CanAskConsent makes the same lookup and is the check to do first.
void UIManager::AskConsent(std::function<void()> agreed) {
  ViewPrivacyProtocol* privacy = table_.Get<ViewPrivacyProtocol>(kViewPrivacyProtocol);
  if (privacy == nullptr) return;
  stack_.Push(privacy->GetNode());
  privacy->SetOnPrivacyEnd(std::move(agreed));
}

void UIManager::DropConsent() {
  if (Node* privacy = table_.Find(kViewPrivacyProtocol)) stack_.Drop(*privacy);
}

bool UIManager::OpenLoading() {
  // Only the node is needed here, so it may carry any component.
  Node* loading = table_.Find(kLoading);
  if (loading == nullptr) return false;
  stack_.Push(*loading);
  return true;
}

// Searches the scene by name at each call, so a caller that needs it every frame should keep what
// it finds.
UIManager* UIManager::Find() {
  Engine* engine = Engine::CurrentOrNull();
  Node* launcher = engine != nullptr ? engine->GetScene().Find(kLauncherName) : nullptr;
  return launcher != nullptr ? launcher->GetComponent<UIManager>() : nullptr;
}

}  // namespace tobbel
