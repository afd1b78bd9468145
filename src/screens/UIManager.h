#pragma once

#include <functional>
#include <string_view>

#include "app/EventSubscriptions.h"
#include "flow/StartScreens.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "screens/ScreenStack.h"
#include "screens/ScreenTable.h"

namespace tobbel {

class Node;
class ViewTipsBottom;

// The screen manager on "Launcher": knows every screen of the game by name, prepares the
// in-game screens once when the scene starts, and opens and closes the screens of the start
// flow on its stack. The start flow itself (the version check, the connection, the privacy
// gate's decision) is the start-up behaviour's: this only shows what it asks for. Others reach
// it through the "Launcher" node for the bottom tip line.
//
// Settings name each screen's node by its scene path ("viewWin": "Canvas/ViewWin"), resolved at
// Start once the whole scene exists; a screen that cannot be found is logged and left empty, and
// the others are still prepared.
class UIManager : public Behaviour, public StartScreens {
 public:
  // The screens' names, each the settings member giving its scene path.
  static constexpr const char* kViewTipsBottom = "viewTipsBottom";
  static constexpr const char* kViewFail = "viewFail";
  static constexpr const char* kViewWin = "viewWin";
  static constexpr const char* kViewInfo = "viewInfo";
  static constexpr const char* kViewEndRestart = "viewEndRestart";
  static constexpr const char* kViewPrivacyProtocol = "viewPrivacyProtocol";
  static constexpr const char* kLoading = "loading";  // inactive until the privacy gate is passed
  static constexpr const char* kViewUpdate = "viewUpdate";

  // Said once a session on the bottom tip line when a save finds the disk full.
  static constexpr const char* kTipDiskFull = "磁盘满了，这次游戏的进度保存不了";
  static constexpr double kTipDiskFullSeconds = 8.0;

  void Configure(const nlohmann::json& settings) override;
  // Resolves the screens, then prepares the fail screen, the win screen, the HUD and the
  // all-levels-finished screen, in that order (each hides itself and listens to its events).
  void Start() override;

  // StartScreens: the update prompt, the consent screen and the loading screen on the stack.
  bool AskToUpdate(bool tooLow, std::function<void()> goOn) override;
  void DropUpdatePrompt() override;
  [[nodiscard]] bool CanAskConsent() override;
  void AskConsent(std::function<void()> agreed) override;
  void DropConsent() override;
  bool OpenLoading() override;

  // A screen by name, as the component T of its node; nullptr when it is not there.
  template <class T>
  [[nodiscard]] T* Screen(std::string_view name) {
    return table_.Get<T>(name);
  }
  [[nodiscard]] Node* ScreenNode(std::string_view name) { return table_.Find(name); }
  // The bottom tip line, nullptr without one.
  [[nodiscard]] ViewTipsBottom* TipsBottom();
  [[nodiscard]] ScreenStack& Stack() { return stack_; }

  // The screen manager of the running scene, or nullptr without one.
  [[nodiscard]] static UIManager* Find();

 private:
  void OnDiskFull(const EventData& event);
  Routine SayDiskFull();

  ScreenTable table_{"UIManager",
                     {kViewTipsBottom, kViewFail, kViewWin, kViewInfo, kViewEndRestart,
                      kViewPrivacyProtocol, kLoading, kViewUpdate}};
  ScreenStack stack_;
  bool diskFullSaid_ = false;
  EventSubscriptions events_;
};

}  // namespace tobbel
