#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "screens/ScreenServices.h"

namespace tobbel {

class MoveHub;

class Node;
class Text;

// The developers' panel on the main scene. On the desktop the keyboard stands in for the body:
// W/Up, S/Down, A/Left and D/Right post the four movement events, as the recognition replies do.
// Space (next level), F1 (log and frame views) and B (wipe the store) act only when the program
// runs with --debug, so a child at the keyboard cannot wipe the saved progress; the timing
// read-out is shown only then too.
class SGM : public Behaviour {
 public:
  int preTime1 = 0;  // capture to sent, ms
  int preTime2 = 0;  // sent to received, ms
  Handle<Text> timeInfoTxt;
  std::string testid = "000001";
  Handle<Node> LogObj;
  Handle<Node> FrameInfoObj;

  // Settings: "timeInfoTxt", "LogObj", "FrameInfoObj" name child paths of the panel's node.
  void Configure(const nlohmann::json& settings) override;
  // Where the arrow keys' moves go; a panel made without it makes none.
  void Use(const ScreenServices& services) {
    services_ = services;
    moves_ = services.moves;
  }
  void Start() override;
  void Update() override;

  // Jumps to the level after testid (wrapping to "000001" after the last); progress unchanged.
  void OnNextMap();
  // Test buttons: 1 restarts the saved level, 2 next level, 11 ACTION_AREA; others nothing.
  void OnF(int num);
  // Test buttons: 0 up, 1 down, 2 left, 3 right; any other number does nothing.
  void OnD(int num);

 private:
  void ReadTimings();
  static void Toggle(const Handle<Node>& node);

  ScreenServices services_;
  MoveHub* moves_ = nullptr;
};

}  // namespace tobbel
