#pragma once

#include <functional>

#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Vector3.h"
#include "screens/ExclusiveToggles.h"
#include "screens/ScreenServices.h"

namespace tobbel {
namespace test {
struct PrivacyScreenParts;
}  // namespace test

class AudioSource;
class LayoutRect;
class Node;
class Text;
class Toggle;

// The consent screen that stands before the game until the privacy terms are agreed once. A
// menu of two documents (the privacy agreement and the children's privacy guideline) and agree
// or decline, driven by the remote with a hand pointer on the selection; declining asks once
// more in a dialog and then ends the app. Agreeing stores "privacy", destroys the screen and runs
// OnPrivacyEnd (set through the screen manager by the start flow's privacy gate).
//
// Modes, by which node is active: the dialog ("comfer"), else the menu ("ToggleGroup"), else
// the document view ("Scroll View"). A document scrolls while an arrow key is held; its content
// node's local y is the scroll position.
class ViewPrivacyProtocol : public Behaviour {
 public:
  // What it works with, handed in by whoever makes it (a template's factory).
  void Use(const ScreenServices& services) { services_ = services; }
  static constexpr const char* kStoreKey = "privacy";
  static constexpr const char* kTitle0 = "Tobbel应用隐私协议";
  static constexpr const char* kTitle1 = "Tobbel应用儿童隐私保护指引";
  // Beside the entries and buttons, which stand centred on the board (x 60).
  static constexpr Vector3 kHandAgree{54.0F, -300.0F, 0.0F};
  static constexpr Vector3 kHandDecline{338.0F, -300.0F, 0.0F};
  static constexpr Vector3 kHandItem1{470.0F, -108.0F, 0.0F};
  static constexpr Vector3 kHandItem0{470.0F, 38.0F, 0.0F};
  static constexpr int kFontSelected = 40;
  static constexpr int kFontPlain = 32;
  static constexpr double kPromptSeconds = 15.0;
  static constexpr double kBackUnlockSeconds = 1.0;

  void OnEnable() override;
  void Update() override;

  // A tap on the mask: back to the menu from an open document.
  void OnMaskClick();
  // A tap on one of the six toggles: acts only while a finger is down and the toggle is on.
  void OnBtnPointClick(Toggle* target);

  void ConfirmItem();
  void ConfirmConfirm();
  void BackPage();

  // The screen's current mode.
  enum class Mode { Dialog, Menu, Document, None };
  [[nodiscard]] Mode CurrentMode() const;

  // What runs once the child has agreed (the start flow's way on).
  void SetOnPrivacyEnd(std::function<void()> next) { OnPrivacyEnd = std::move(next); }

 private:
  ScreenServices services_;
  // The tests' view of the parts and the scroll state.
  friend struct test::PrivacyScreenParts;

  void FirstShown();
  void UpdateMenu();
  void UpdateDocument();
  void UpdateDialog();
  // The mouse and taps: hovering selects as the arrow keys do, a press taps the entry (menu and
  // dialog) or the mask, the wheel scrolls the open document.
  void UpdatePointer();
  void SelectMenu(Toggle* target);
  void SelectDialog(Toggle* target);
  void ScrollBy(float step);
  void GlideTowardTarget();
  void UpdateScrollBar() const;
  void OpenDocument(bool first);
  void Agree();
  void PutHand(Vector3 at) const;
  void SetFonts(int first, int second) const;
  // Raises to 0, then lowers to max (so a max below 0 wins).
  [[nodiscard]] static float Clamp(float value, float max);
  void SetContentY(float y) const;
  [[nodiscard]] float ContentY() const;
  [[nodiscard]] bool FirstDocumentShown() const;

  Routine SpokenPrompt();
  Routine UnlockBackKey();

  // Looked up when first shown.
  Handle<Node> Hand;
  Handle<Node> CanMenu;
  Handle<Toggle> Item0Tog;
  Handle<Toggle> Item1Tog;
  Handle<Toggle> AgreeTog;
  Handle<Toggle> NotAgreeTog;
  Handle<Text> Item0Label;
  Handle<Text> Item1Label;
  Handle<Node> CanComfer;
  Handle<Toggle> OKTog;
  Handle<Toggle> QuitTog;
  Handle<Node> CanContain;
  Handle<Text> Item0Value;
  Handle<Text> Item1Value;
  Handle<Text> ItemTitle;
  Handle<Node> ContentTrans;
  Handle<AudioSource> Audio;
  // Not a field of the remote's screen: the node behind the open document that takes the tap
  // back to the menu ("Scroll View/mask").
  Handle<Node> Mask;
  // The scroll bar beside the document ("Scroll View/bar" and its "thumb"): where one is in it.
  Handle<Node> Bar;
  Handle<Node> Thumb;

  float TarY = 150.0F;
  float StepY = 150.0F;
  float PerStepY = 10.0F;
  float Item0Hight = 0.0F;
  float Item1Hight = 0.0F;
  float Item0MaxY = 0.0F;
  float Item1MaxY = 0.0F;
  std::function<void()> OnPrivacyEnd;

  ExclusiveToggles menu_;
  ExclusiveToggles dialog_;
  bool looked_up_ = false;
  bool takingKeys_ = false;  // the first frame of a showing has read the keys
  bool gliding_ = false;     // the wheel set TarY: the content moves there without a key held
};

}  // namespace tobbel
