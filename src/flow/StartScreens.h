#pragma once

#include <functional>

namespace tobbel {

// What the start flow shows on its way to the first level. The screen layer implements it on
// the "Launcher" node (the screen manager), so the flow decides and the screens only show; a
// node without it has no start flow. Main thread only.
class StartScreens {
 public:
  virtual ~StartScreens() = default;

  // The update prompt, false when there is none. In its too-old form every answer ends the app;
  // in its update form goOn runs when the child chooses to go on.
  virtual bool AskToUpdate(bool tooLow, std::function<void()> goOn) = 0;
  // The version is current: the prompt goes for good.
  virtual void DropUpdatePrompt() = 0;
  // Whether there is a consent screen to ask on.
  [[nodiscard]] virtual bool CanAskConsent() = 0;
  // Shows the consent screen; agreed runs once, when the child has agreed.
  virtual void AskConsent(std::function<void()> agreed) = 0;
  // Consent was stored before: the consent screen goes for good.
  virtual void DropConsent() = 0;
  // The gate is passed: the loading screen, false when there is none.
  virtual bool OpenLoading() = 0;

 protected:
  StartScreens() = default;
  StartScreens(const StartScreens&) = default;
  StartScreens& operator=(const StartScreens&) = default;
};

}  // namespace tobbel
