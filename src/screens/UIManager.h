#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"

namespace tobbel {

class Node;
class SViewEndRestart;
class SViewFail;
class SViewInfo;
class SViewUpdate;
class SViewWin;
class ViewTipsBottom;

// The screen manager on "Launcher": holds every screen of the game and prepares the in-game
// screens once when the scene starts. Others reach it through the "Launcher" node for the bottom
// tip line.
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
  Handle<SViewUpdate> viewUpdate;

  // Settings: "viewTipsBottom", "viewFail", "viewWin", "viewInfo", "viewEndRestart",
  // "viewUpdate": scene paths of the screens' nodes.
  void Configure(const nlohmann::json& settings) override;
  // Resolves the screens, then prepares the fail screen, the win screen, the HUD and the
  // all-levels-finished screen, in that order (each hides itself and listens to its events).
  void Start() override;

  // The screen manager of the running scene, or nullptr without one.
  [[nodiscard]] static UIManager* Find();

 private:
  template <typename T>
  void Resolve(const std::string& path, const char* field, Handle<T>& handle);

  std::string tipsPath_;
  std::string failPath_;
  std::string winPath_;
  std::string infoPath_;
  std::string endRestartPath_;
  std::string updatePath_;
};

}  // namespace tobbel
