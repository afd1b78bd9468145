#include "screens/SViewUpdate.h"

#include <string>
#include <utility>

#include "app/MusicManager.h"
#include "app/ScreenSettings.h"
#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Toggle.h"
#include "screens/PointerPick.h"

namespace tobbel {
void SViewUpdate::Configure(const nlohmann::json& settings) {
  const ScreenSettings s(GetNode(), settings, "SViewUpdate");
  low = s.ChildNode("low");
  update = s.ChildNode("update");
  btn_go = s.Child<Toggle>("btn_go");
  btn_quit = s.Child<Toggle>("btn_quit");
}

void SViewUpdate::Init() {
  GetNode().SetActive(false);
}

void SViewUpdate::Show(bool isTooLow, std::function<void()> callback) {
  GetNode().SetActive(true);
  Callback = std::move(callback);
  isTooLow_ = isTooLow;
  if (Node* n = low.Get()) n->SetActive(isTooLow);
  if (Node* n = update.Get()) n->SetActive(!isTooLow);
  // The too-old form leaves the choice where it was: it quits whatever is selected.
  if (!isTooLow) Select(true);
}

void SViewUpdate::Update() {
  const Input& input = Engine::Current().GetInput();
  // The mouse: hovering a choice selects it as the arrow keys do, a click on it confirms it.
  const PointerPick pick = PointerPick::ThisFrame(Engine::Current());
  // The too-old form's one button is no toggle: a click on it ends the app.
  if (const Node* form = low.Get();
      isTooLow_ && pick.pressed != nullptr && form != nullptr && pick.pressed->Parent() == form) {
    Confirm();
    return;
  }
  for (Node* node : {pick.hovered, pick.pressed}) {
    const Toggle* target = PointerPick::ToggleOf(node);
    if (target == nullptr || (target != btn_go.Get() && target != btn_quit.Get())) continue;
    if (!target->IsOn()) {
      services_.app.music->PlayEffect("yx_click");
      Select(target == btn_go.Get());
    }
    if (node == pick.pressed) {
      Confirm();
      return;
    }
  }
  if (input.GetKeyDown(Key::Right)) {
    services_.app.music->PlayEffect("yx_click");
    Select(false);
  }
  if (input.GetKeyDown(Key::Left)) {
    services_.app.music->PlayEffect("yx_click");
    Select(true);
  }
  // Key::Joystick0 is button 0 of any joystick, the first one's included.
  if (input.GetKeyDown(Key::Return) || input.GetJoystickButton0Down()) Confirm();
}

void SViewUpdate::Select(bool goOn) {
  if (Toggle* t = btn_go.Get()) t->SetIsOn(goOn);
  if (Toggle* t = btn_quit.Get()) t->SetIsOn(!goOn);
}

void SViewUpdate::Confirm() {
  const Toggle* go = btn_go.Get();
  if (isTooLow_ || go == nullptr || !go->IsOn()) {
    Log::Debug("update prompt: quit");
    Engine::Current().RequestQuit();
    return;
  }
  // The node only goes at the end of the frame, but the continuation is taken off it first, so
  // that it runs from here whatever it does to the prompt (even Show it again).
  std::function<void()> next = std::move(Callback);
  Callback = nullptr;
  Engine::Current().GetScene().Destroy(&GetNode());
  if (next) next();
}

}  // namespace tobbel
