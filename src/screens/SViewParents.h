#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "screens/ScreenServices.h"

namespace tobbel {

class FrameStages;
class Node;
class Text;
class Toggle;

// The parents' screen: the two volumes, full screen, the coach's hints on or off, the two privacy
// documents to read again, a choice among the levels already reached, and starting over (asked
// twice), and under the rows how long a camera picture takes to move the hero. Opened by the P key
// (the remote's menu key) or a click on a "ParentsButton", once the privacy terms are agreed; it
// holds play while open (GamePause) and keeps the back key to itself. Driven like the other
// menus: up and down select a row, left and right change its value, Return or the joystick's
// button 0 does it, Escape closes; the mouse hovers and clicks the same rows.
//
// The node stays active so that it hears the opening key; "panel" is the screen itself and
// "document" its document view, which scrolls as the consent screen's does. The documents' texts
// are the consent screen's, read from its template.
class SViewParents : public Behaviour {
 public:
  // What it works with, handed in by whoever makes it (a template's factory).
  void Use(const ScreenServices& services) { services_ = services; }
  enum class Row {
    Music,
    Effects,
    Fullscreen,
    Coach,
    Agreement,
    Guideline,
    Level,
    StartOver,
    Back
  };
  static constexpr int kRows = 9;
  static constexpr std::array<const char*, kRows> kRowNames = {"music", "effects",   "fullscreen",
                                                               "coach", "agreement", "guideline",
                                                               "level", "startover", "back"};
  static constexpr const char* kButtonName = "ParentsButton";
  static constexpr float kScrollStep = 150.0F;  // the consent screen's StepY
  static constexpr float kScrollSpeed = 10.0F;  // and its PerStepY

  void Update() override;

  void Open();
  void Close();
  [[nodiscard]] bool IsOpen() const;
  [[nodiscard]] bool DocumentOpen() const;
  [[nodiscard]] Row Selected() const { return selected_; }
  // The levels the chooser offers, and the one it shows.
  [[nodiscard]] const std::vector<std::string>& Levels() const { return levels_; }
  [[nodiscard]] const std::string& LevelChoice() const;
  // How many times starting over has been asked since the row was selected (0 to 2).
  [[nodiscard]] int StartOverAsked() const { return startOverAsked_; }

  // Where the camera-to-hero figure is read; the link's own by default.
  void ReadStages(const FrameStages& stages) { stages_ = &stages; }
  [[nodiscard]] std::string CameraToHero() const;

  void Select(Row row);
  // -1 or +1: a value row's change (volumes by 10, the level, full screen, the coach).
  void Adjust(Row row, int step);
  void Activate(Row row);

 private:
  ScreenServices services_;
  void LookUp();
  void UpdateMenu();
  void UpdateDocument();
  void OpenDocument(bool first);
  void CloseDocument();
  void SetContentY(float y);
  void Refresh();
  void ShowCameraToHero();
  void SetValue(Row row, const std::string& value);
  void StartLevel(const std::string& level);
  void StartOver();
  [[nodiscard]] Row RowOf(const Node* node) const;
  Routine UnlockBackKey();

  bool lookedUp_ = false;
  Handle<Node> panel_;
  Handle<Node> document_;
  Handle<Node> mask_;
  Handle<Node> content_;
  Handle<Text> body_;
  Handle<Text> title_;
  Handle<Text> cameraToHero_;
  const FrameStages* stages_ = nullptr;
  Handle<Node> bar_;
  Handle<Node> thumb_;
  std::array<Handle<Toggle>, kRows> rows_;
  std::array<std::string, 2> documents_;
  std::array<float, 2> heights_{};
  float viewHeight_ = 0.0F;
  float maxY_ = 0.0F;
  float targetY_ = 0.0F;
  bool gliding_ = false;
  Row selected_ = Row::Music;
  std::vector<std::string> levels_;
  std::size_t levelChoice_ = 0;
  int startOverAsked_ = 0;
  bool fullscreenShown_ = false;
};

}  // namespace tobbel
