#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/EventSubscriptions.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Object.h"
#include "protocol/RecognitionReplies.h"
#include "protocol/SocketValue.h"

namespace tobbel {

class Node;

// Turns the recognition service's replies into the game's view of the player: draws the body
// boxes over the camera preview, tells when bodies are seen and when the main player is locked
// (the first lock starts the level, with the hero in the child's column), turns the player's
// actions into movement events, notices the player's loss (back to the lock phase) and after
// every reply but a lock lets the camera send its next frame. A lock reply counts only in the
// lock phase (from the change to it until the lock); one at another time is logged once per
// phase and ignored, so a service that keeps saying "locked" cannot restart the level.
//
// The handlers run in the socket pump on the main thread.
class Recognition : public Behaviour {
 public:
  static constexpr std::size_t kQuietBoxes = 5;  // more are drawn, with an error line
  // A reply may hold tens of thousands of boxes (a packet of up to 1 MiB); the service is not
  // trusted to make that many scene nodes. Boxes past this many are not drawn.
  static constexpr std::size_t kMaxMarkers = 32;
  static constexpr const char* kConfirm = "yx_playerconfirm";
  static constexpr const char* kMiss = "yx_playermiss";
  static constexpr const char* kTipLost = "yy_noplayertips1";
  static constexpr const char* kTipSeenAgain = "yy_noplayertips2";

  std::string RectTemplate;        // the marker template (carries an SCamRect and an Image)
  Handle<LayoutRect> RawTransCan;  // its size scales the boxes
  Handle<Node> RawTrans;           // the markers' parent
  std::vector<Handle<Node>> RectList;
  bool isException = false;
  bool isExceptionTips = false;

  // Settings: "RectTemplate" (template path), "RawTransCan" and "RawTrans" (paths from this
  // node; empty or left out: this node).
  void Configure(const nlohmann::json& settings) override;
  // Registers the three reply handlers, once, and follows the recognition phase.
  void Start() override;

  void OnFindPlayer(const SocketValueList& values);
  void OnLockPlayer(const SocketValueList& values);
  void OnActionPlayer(const SocketValueList& values);

  // Draws the boxes, or with none hides the markers; at most five are hidden per call.
  void ShowRect(const BodyBoxes& boxes, std::string_view color, bool isBig);

 private:
  void ShowOne(std::size_t index, const BodyBox& box, std::string_view color, bool isBig,
               LayoutRect::Vec2 container);
  [[nodiscard]] Node* Marker(std::size_t index);

  void OnStateChange(const EventData& event);

  bool registered_ = false;
  bool lockPhase_ = false;
  bool strayLogged_ = false;  // a stray lock reply was logged since the last lock phase began
  EventSubscriptions events_;
};

}  // namespace tobbel
