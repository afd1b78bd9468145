/*
 * Runs a consent screen as a small state machine whose state is nothing but which nodes are
 * active. Each frame the pointer is handled first and the keys second, and both paths end in
 * ConfirmItem or ConfirmConfirm, which act on the toggle currently selected. Opening a document
 * swaps the menu for a scroll view; TarY is where the scroll should go and the content node's
 * local y is where it is. FirstShown has to run before anything else, since it finds the nodes and
 * measures the scroll limits. Agreeing stores the consent, destroys the screen and calls the
 * stored continuation; declining goes through a dialog that can quit.
 */
#include "screens/ViewPrivacyProtocol.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/MusicManager.h"
#include "flow/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "platform/services/PersistentStore.h"
#include "screens/PointerPick.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {
namespace {

// Looks the path up below root and logs an error when either the node or its component T is
// absent, so both cases read the same in the log. The caller gets nullptr and carries on.
template <class T>
T* Find(Node& root, const char* path) {
  Node* node = root.Find(path);
  T* found = node != nullptr ? node->GetComponent<T>() : nullptr;
  if (found == nullptr) Log::Error(std::string("ViewPrivacyProtocol: no ") + path);
  return found;
}

Node* FindNode(Node& root, const char* path) {
  Node* node = root.Find(path);
  if (node == nullptr) Log::Error(std::string("ViewPrivacyProtocol: no ") + path);
  return node;
}

// A missing text or rect counts as height 0, which later gives a limit of 0 or less and so hides
// the scroll bar for that document.
float Height(const Text* text) {
  const LayoutRect* rect = text != nullptr ? text->GetNode().GetComponent<LayoutRect>() : nullptr;
  return rect != nullptr ? rect->Size().y : 0.0F;
}

void SetActive(const Handle<Node>& node, bool active) {
  if (Node* n = node.Get()) n->SetActive(active);
}

bool IsActive(const Handle<Node>& node) {
  const Node* n = node.Get();
  return n != nullptr && n->ActiveSelf();
}

bool ConfirmPressed(const Input& input) {
  // Key::Joystick0 is button 0 of any joystick, the first one's included.
  return input.GetKeyDown(Key::Return) || input.GetJoystickButton0Down();
}

}  // namespace

// Lookup and measuring happen on the first showing only, whereas the prompt routine is started on
// every enable.
void ViewPrivacyProtocol::OnEnable() {
  takingKeys_ = false;
  if (!looked_up_) FirstShown();
  StartRoutine(SpokenPrompt());
}

void ViewPrivacyProtocol::FirstShown() {
  looked_up_ = true;
  Node& root = GetNode();
  Hand = FindNode(root, "Hand");
  CanMenu = FindNode(root, "ToggleGroup");
  Item0Tog = Find<Toggle>(root, "ToggleGroup/item0");
  Item1Tog = Find<Toggle>(root, "ToggleGroup/item1");
  AgreeTog = Find<Toggle>(root, "ToggleGroup/agree");
  NotAgreeTog = Find<Toggle>(root, "ToggleGroup/notagree");
  Item0Label = Find<Text>(root, "ToggleGroup/item0/Label");
  Item1Label = Find<Text>(root, "ToggleGroup/item1/Label");
  CanComfer = FindNode(root, "comfer");
  OKTog = Find<Toggle>(root, "comfer/ToggleGroup/ok");
  QuitTog = Find<Toggle>(root, "comfer/ToggleGroup/quit");
  CanContain = FindNode(root, "Scroll View");
  Item0Value = Find<Text>(root, "Scroll View/Viewport/Content/Text");
  Item1Value = Find<Text>(root, "Scroll View/Viewport/Content/Text1");
  ItemTitle = Find<Text>(root, "Scroll View/Title");
  ContentTrans = FindNode(root, "Scroll View/Viewport/Content");
  Audio = root.GetComponent<AudioSource>();
  Mask = FindNode(root, "Scroll View/mask");
  Bar = FindNode(root, "Scroll View/bar");
  Thumb = FindNode(root, "Scroll View/bar/thumb");
  // Built after the lookups, because the groups take the pointers just found.
  menu_ = {Item0Tog.Get(), Item1Tog.Get(), AgreeTog.Get(), NotAgreeTog.Get()};
  dialog_ = {OKTog.Get(), QuitTog.Get()};

  Item0Hight = Height(Item0Value.Get());
  Item1Hight = Height(Item1Value.Get());
  const Node* content = ContentTrans.Get();
  const LayoutRect* contentRect =
      content != nullptr ? content->GetComponent<LayoutRect>() : nullptr;
  // Read while the content node still has its initial size, which stands for the visible height.
  // OpenDocument later resizes that node to the whole document, so measuring after that would make
  // the limit 0. With a text of 2000 and a view of 800, the limit is 1200.
  const float viewHeight = contentRect != nullptr ? contentRect->Size().y : 0.0F;
  Item0MaxY = Item0Hight - viewHeight;
  Item1MaxY = Item1Hight - viewHeight;

  menu_.Select(AgreeTog.Get());
  SetActive(CanComfer, false);
  SetActive(CanMenu, true);
  SetActive(CanContain, false);
  PutHand(kHandAgree);
}

// The order of the tests matters: the dialog opens over a menu that stays active, so testing the
// menu first would send the dialog's keys to the menu.
ViewPrivacyProtocol::Mode ViewPrivacyProtocol::CurrentMode() const {
  if (IsActive(CanComfer)) return Mode::Dialog;
  if (IsActive(CanMenu)) return Mode::Menu;
  if (IsActive(CanContain)) return Mode::Document;
  return Mode::None;
}

void ViewPrivacyProtocol::Update() {
  if (!takingKeys_) {
    // The moment the child can answer: what the start-up time is measured to.
    takingKeys_ = true;
    Log::Debug("privacy: taking keys");
  }
  UpdatePointer();
  // The mode is read again here, so when the pointer has just changed it, this frame's keys
  // already go to the new mode.
  switch (CurrentMode()) {
    case Mode::Dialog:
      UpdateDialog();
      break;
    case Mode::Menu:
      UpdateMenu();
      break;
    case Mode::Document:
      UpdateDocument();
      break;
    case Mode::None:
      break;
  }
}

void ViewPrivacyProtocol::UpdateMenu() {
  const Input& input = Engine::Current().GetInput();
  MusicManager& sound = *services_.app.music;
  // The click sounds on every arrow press, even when the selection cannot move. Right and Left act
  // only between the two buttons; on a document entry they change nothing.
  if (input.GetKeyDown(Key::Right)) {
    sound.PlayEffect("yx_click");
    if (menu_.IsSelected(AgreeTog.Get())) {
      menu_.Select(NotAgreeTog.Get());
      PutHand(kHandDecline);
    }
  }
  if (input.GetKeyDown(Key::Left)) {
    sound.PlayEffect("yx_click");
    if (menu_.IsSelected(NotAgreeTog.Get())) {
      menu_.Select(AgreeTog.Get());
      PutHand(kHandAgree);
    }
  }
  if (input.GetKeyDown(Key::Down)) {
    sound.PlayEffect("yx_click");
    if (menu_.IsSelected(Item0Tog.Get())) {
      // The label fonts and the hand do not follow the selection by themselves, so every change of
      // selection has to set them as well.
      SetFonts(kFontPlain, kFontSelected);
      menu_.Select(Item1Tog.Get());
      PutHand(kHandItem1);
    } else if (menu_.IsSelected(Item1Tog.Get())) {
      // Only the second label needs resetting: the first went back to plain when the selection
      // left it.
      if (Text* t = Item1Label.Get()) t->SetFontSize(kFontPlain);
      menu_.Select(AgreeTog.Get());
      PutHand(kHandAgree);
    }
  }
  if (input.GetKeyDown(Key::Up)) {
    sound.PlayEffect("yx_click");
    if (menu_.IsSelected(Item1Tog.Get())) {
      SetFonts(kFontSelected, kFontPlain);
      menu_.Select(Item0Tog.Get());
      PutHand(kHandItem0);
    } else if (menu_.IsSelected(AgreeTog.Get()) || menu_.IsSelected(NotAgreeTog.Get())) {
      if (Text* t = Item1Label.Get()) t->SetFontSize(kFontSelected);
      menu_.Select(Item1Tog.Get());
      PutHand(kHandItem1);
    }
  }
  // Comes after the arrows, so a confirm in the same frame as an arrow applies to the new
  // selection.
  if (ConfirmPressed(input)) ConfirmItem();
}

void ViewPrivacyProtocol::UpdatePointer() {
  const PointerPick pick = PointerPick::ThisFrame(Engine::Current());
  // The mode is read once for the whole switch, so a press that opens a document is not also taken
  // as a tap on the mask.
  switch (CurrentMode()) {
    case Mode::Menu:
      if (Toggle* t = PointerPick::ToggleOf(pick.hovered)) SelectMenu(t);
      if (Toggle* t = PointerPick::ToggleOf(pick.pressed)) {
        // Selecting has to come before the click, since the click confirms the selected toggle and
        // not the one passed in.
        SelectMenu(t);
        OnBtnPointClick(t);
      }
      break;
    case Mode::Dialog:
      if (Toggle* t = PointerPick::ToggleOf(pick.hovered)) SelectDialog(t);
      if (Toggle* t = PointerPick::ToggleOf(pick.pressed)) {
        SelectDialog(t);
        OnBtnPointClick(t);
      }
      break;
    case Mode::Document:
      if (pick.pressed != nullptr && pick.pressed == Mask.Get()) {
        services_.app.music->PlayEffect("yx_click");
        OnMaskClick();
      } else if (pick.wheel != 0) {
        ScrollBy(static_cast<float>(pick.wheel) * StepY);
      }
      break;
    case Mode::None:
      break;
  }
}

void ViewPrivacyProtocol::SelectMenu(Toggle* target) {
  // Returning when the target is already selected keeps a resting pointer from playing the click
  // every frame. The null test also keeps a null target from matching an entry whose lookup
  // failed.
  if (target == nullptr || menu_.IsSelected(target)) return;
  Vector3 hand;
  if (target == Item0Tog.Get()) {
    SetFonts(kFontSelected, kFontPlain);
    hand = kHandItem0;
  } else if (target == Item1Tog.Get()) {
    SetFonts(kFontPlain, kFontSelected);
    hand = kHandItem1;
  } else if (target == AgreeTog.Get() || target == NotAgreeTog.Get()) {
    SetFonts(kFontPlain, kFontPlain);
    hand = target == AgreeTog.Get() ? kHandAgree : kHandDecline;
  } else {
    return;  // not one of the menu's
  }
  services_.app.music->PlayEffect("yx_click");
  menu_.Select(target);
  PutHand(hand);
}

void ViewPrivacyProtocol::SelectDialog(Toggle* target) {
  if (target == nullptr || dialog_.IsSelected(target)) return;
  if (target != OKTog.Get() && target != QuitTog.Get()) return;
  services_.app.music->PlayEffect("yx_click");
  dialog_.Select(target);
}

// Steps add up while the content is still on its way: two steps of 150 from 0 put the target at
// 300. UpdateDocument does the moving.
void ViewPrivacyProtocol::ScrollBy(float step) {
  // The arrow keys' rule: the target moves by a step and is clamped; the content follows it at
  // PerStepY a frame, here until it gets there.
  const float max = FirstDocumentShown() ? Item0MaxY : Item1MaxY;
  TarY = Clamp(TarY + step, max);
  gliding_ = true;
}

void ViewPrivacyProtocol::GlideTowardTarget() {
  const float max = FirstDocumentShown() ? Item0MaxY : Item1MaxY;
  const float y = ContentY();
  // The last stretch is set exactly, otherwise steps of 10 could swing around the target. From 0
  // to 150 the content reaches 140 after 14 calls, and the 15th lands on 150.
  if (std::fabs(TarY - y) <= PerStepY) {
    SetContentY(Clamp(TarY, max));
    gliding_ = false;
    return;
  }
  SetContentY(Clamp(y + (TarY > y ? PerStepY : -PerStepY), max));
}

void ViewPrivacyProtocol::ConfirmItem() {
  const Toggle* selected = menu_.Selected();
  if (selected == nullptr) return;
  if (selected == AgreeTog.Get()) {
    Agree();
  } else if (selected == NotAgreeTog.Get()) {
    services_.app.music->PlayEffect("yx_click");
    // The menu stays active underneath, so closing the dialog returns to it with decline still
    // selected.
    SetActive(CanComfer, true);
  } else if (selected == Item0Tog.Get() || selected == Item1Tog.Get()) {
    UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_PREVACY, "", "view"});
    services_.app.music->PlayEffect("yx_click");
    OpenDocument(selected == Item0Tog.Get());
  }
}

void ViewPrivacyProtocol::Agree() {
  Log::Debug("privacy: agreed");
  UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_PREVACY, "", "agree"});
  services_.app.music->PlayEffect("yx_confirm");
  PersistentStore& store = *services_.app.store;
  store.SetInt(kStoreKey, 1);
  // Kept at once: the child who agreed is never asked again, even after a crash.
  if (!store.Save()) {
    // A failed save does not stop the flow: the screen still closes and the continuation still
    // runs. A full disk is announced as an event as well.
    Log::Error("ViewPrivacyProtocol: the consent could not be saved");
    if (store.DiskFull()) EventRegister::Dispatch(ENUM_EVENT::PROGRESS_DISK_FULL);
  }
  // The lines below still use this object's OnPrivacyEnd, so Destroy must not free it before this
  // method returns.
  Engine::Current().GetScene().Destroy(&GetNode());
  // Taken off first, so that it runs once whatever it does.
  std::function<void()> next = std::move(OnPrivacyEnd);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
  OnPrivacyEnd = nullptr;
  if (next) next();
}

void ViewPrivacyProtocol::OpenDocument(bool first) {
  if (AudioSource* audio = Audio.Get()) audio->Stop();  // the prompt stops as reading starts
  // These flags also tell FirstDocumentShown which document is open, so they must be set before
  // SetContentY, which picks the scroll bar's limits by them.
  if (Text* t = Item0Value.Get()) t->GetNode().SetActive(first);
  if (Text* t = Item1Value.Get()) t->GetNode().SetActive(!first);
  SetActive(CanMenu, false);
  SetActive(Hand, false);
  if (Text* t = ItemTitle.Get()) t->SetValue(first ? kTitle0 : kTitle1);
  if (Node* content = ContentTrans.Get()) {
    if (auto* rect = content->GetComponent<LayoutRect>()) {
      rect->SetSize({rect->Size().x, first ? Item0Hight : Item1Hight});
    }
  }
  SetActive(CanContain, true);
  SetContentY(0.0F);
  // The target is shared by both documents; without the reset the new one would start with the
  // target left by the last.
  TarY = 0.0F;
  gliding_ = false;
  // Holds until UnlockBackKey clears it, a while after the document is closed.
  services_.game->IsLockBackBtn = true;
}

void ViewPrivacyProtocol::UpdateDocument() {
  const Input& input = Engine::Current().GetInput();
  float step = 0.0F;
  bool held = true;
  // Down wins when both arrows are held.
  if (input.GetKey(Key::Down)) {
    step = StepY;
  } else if (input.GetKey(Key::Up)) {
    step = -StepY;
  } else {
    held = false;
  }
  if (held) {
    // A held key takes over from a wheel glide, and letting go stops the content where it is. From
    // 0 with a limit of 1200, three frames of Down put the target at 450 but the content at 30,
    // and there it stays on release.
    gliding_ = false;
    const float max = FirstDocumentShown() ? Item0MaxY : Item1MaxY;
    TarY = Clamp(TarY + step, max);
    float y = ContentY();
    y += TarY > y ? PerStepY : -PerStepY;
    SetContentY(Clamp(y, max));
  } else if (gliding_) {
    GlideTowardTarget();
  }
  if (ConfirmPressed(input) || input.GetKeyDown(Key::Escape)) {
    services_.app.music->PlayEffect("yx_click");
    BackPage();
  }
}

// Leaves the menu's selection and the hand's position alone, so the reader returns to the entry
// just opened. The back lock is released by a delayed routine, so the key press that closes the
// document still falls within the lock.
void ViewPrivacyProtocol::BackPage() {
  SetActive(CanContain, false);
  SetActive(CanMenu, true);
  SetActive(Hand, true);
  StartRoutine(UnlockBackKey());
}

void ViewPrivacyProtocol::UpdateDialog() {
  const Input& input = Engine::Current().GetInput();
  if (input.GetKeyDown(Key::Right)) {
    services_.app.music->PlayEffect("yx_click");
    dialog_.Select(QuitTog.Get());
  }
  if (input.GetKeyDown(Key::Left)) {
    services_.app.music->PlayEffect("yx_click");
    dialog_.Select(OKTog.Get());
  }
  if (ConfirmPressed(input)) {
    services_.app.music->PlayEffect("yx_click");
    ConfirmConfirm();
  }
}

// Only ok keeps the app running; any other selection asks the engine to quit.
void ViewPrivacyProtocol::ConfirmConfirm() {
  if (dialog_.IsSelected(OKTog.Get())) {
    SetActive(CanComfer, false);
    return;
  }
  Log::Debug("privacy: declined, quit");
  Engine::Current().RequestQuit();
}

void ViewPrivacyProtocol::OnMaskClick() {
  // Without the test, a call with no document open would still show the menu and start the unlock
  // routine.
  if (IsActive(CanContain)) BackPage();
}

void ViewPrivacyProtocol::OnBtnPointClick(Toggle* target) {
  if (Engine::Current().GetInput().TouchCount() < 1 || target == nullptr || !target->IsOn()) return;
  // The node's name only decides which confirm runs, so renaming one of these nodes makes its taps
  // do nothing.
  const std::string& name = target->GetNode().Name();
  if (name == "agree" || name == "notagree" || name == "item0" || name == "item1") {
    ConfirmItem();
  } else if (name == "ok" || name == "quit") {
    ConfirmConfirm();
  }
}

void ViewPrivacyProtocol::PutHand(Vector3 at) const {
  if (Node* hand = Hand.Get()) hand->SetLocalPosition(at);
}

void ViewPrivacyProtocol::SetFonts(int first, int second) const {
  if (Text* t = Item0Label.Get()) t->SetFontSize(first);
  if (Text* t = Item1Label.Get()) t->SetFontSize(second);
}

// Not std::clamp, which requires the lower bound not to exceed the upper, and max is negative for
// a text shorter than its view. With max 1200, -150 gives 0 and 1350 gives 1200; with max -300 the
// result is -300.
float ViewPrivacyProtocol::Clamp(float value, float max) {
  return std::min(std::max(value, 0.0F), max);
}

void ViewPrivacyProtocol::SetContentY(float y) const {
  Node* content = ContentTrans.Get();
  if (content == nullptr) return;
  content->SetLocalPosition({0.0F, y, 0.0F});
  // The layout rect places the node on the screen: it follows the scroll position.
  if (auto* rect = content->GetComponent<LayoutRect>()) rect->SetAnchoredPosition({0.0F, y});
  // Redrawn on every change of position, which keeps the thumb in step for keys, wheel and opening
  // alike.
  UpdateScrollBar();
}

void ViewPrivacyProtocol::UpdateScrollBar() const {
  Node* bar = Bar.Get();
  const Node* thumb = Thumb.Get();
  const LayoutRect* track = bar != nullptr ? bar->GetComponent<LayoutRect>() : nullptr;
  auto* rect = thumb != nullptr ? thumb->GetComponent<LayoutRect>() : nullptr;
  if (track == nullptr || rect == nullptr) return;
  const bool first = FirstDocumentShown();
  const float max = first ? Item0MaxY : Item1MaxY;
  const float body = first ? Item0Hight : Item1Hight;
  // A document that fits its view has nothing to scroll: no bar.
  bar->SetActive(max > 0.0F && body > 0.0F);
  // Also protects the divisions by body and max below from a zero.
  if (max <= 0.0F || body <= 0.0F) return;
  const float height = track->Size().y;
  // The thumb is as long as the share of the document in view, never too short to see.
  constexpr float kShortest = 60.0F;
  // body - max is the visible height. For a body of 2000, a limit of 1200 and a track of 600, the
  // length is 600 * 800 / 2000 = 240. The inner min keeps the lower bound within the track when
  // the track is shorter than 60.
  const float length =
      std::clamp(height * (body - max) / body, std::min(kShortest, height), height);
  const float at = std::clamp(ContentY() / max, 0.0F, 1.0F);
  rect->SetSize({rect->Size().x, length});
  // The offset runs from 0 at the start to minus the free track at the end. In the same example, a
  // scroll of 300 is a quarter of the way, so the thumb sits at -(600 - 240) * 0.25 = -90.
  rect->SetAnchoredPosition({0.0F, -(height - length) * at});
}

float ViewPrivacyProtocol::ContentY() const {
  const Node* content = ContentTrans.Get();
  return content != nullptr ? content->LocalPosition().y : 0.0F;
}

// Asks for the first text's own active flag; if that text was not found, the second document's
// limits are used.
bool ViewPrivacyProtocol::FirstDocumentShown() const {
  const Text* t = Item0Value.Get();
  return t != nullptr && t->GetNode().ActiveSelf();
}

// Waits before speaking, so the first prompt comes 15 seconds after the screen is shown and then
// repeats, over the menu and the dialog alike.
Routine ViewPrivacyProtocol::SpokenPrompt() {
  for (;;) {
    co_await WaitForSeconds(kPromptSeconds);
    // A parent reading a document is not asked to read.
    if (CurrentMode() == Mode::Document) continue;
    if (AudioSource* audio = Audio.Get()) {
      // Read before each playback, so a changed voice volume applies from the next prompt.
      audio->SetVolume(services_.app.music->VoiceVolume());
      audio->Play();
    }
  }
}

Routine ViewPrivacyProtocol::UnlockBackKey() {
  co_await WaitForSeconds(kBackUnlockSeconds);
  services_.game->IsLockBackBtn = false;
}

}  // namespace tobbel
