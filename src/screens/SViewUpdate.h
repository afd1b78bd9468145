#pragma once

#include <functional>
#include <string_view>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "screens/ScreenServices.h"

namespace tobbel {
namespace test {
struct UpdatePromptParts;
}  // namespace test

class Node;
class Toggle;

// The prompt the version check opens when the app is outdated. In its update form the child may
// go on or quit; in its too-old form every confirmation ends the app. Driven by the remote: left
// and right switch the choice, Return or the joystick's button 0 confirms.
//
// Inactive until Show. Going on destroys the prompt (at the end of the frame) and runs the
// continuation.
class SViewUpdate : public Behaviour {
 public:
  // What it works with, handed in by whoever makes it (a template's factory).
  void Use(const ScreenServices& services) { services_ = services; }
  // Settings: "low", "update", "btn_go", "btn_quit": paths from this node (the last two to nodes
  // carrying a Toggle). A path that does not resolve is logged and left unset.
  void Configure(const nlohmann::json& settings) override;
  // Once by the screen manager: the prompt stays hidden until Show.
  void Init();
  void Show(bool isTooLow, std::function<void()> callback);
  void Update() override;

 private:
  ScreenServices services_;
  friend struct test::UpdatePromptParts;

  // Go on (true) or quit (false) as the selected choice.
  void Select(bool goOn);
  void Confirm();

  Handle<Node> low;     // the too-old form
  Handle<Node> update;  // the update form
  Handle<Toggle> btn_go;
  Handle<Toggle> btn_quit;
  std::function<void()> Callback;
  bool isTooLow_ = false;
};

}  // namespace tobbel
