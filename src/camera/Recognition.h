#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "body/PlayerLock.h"
#include "camera/CameraServices.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Object.h"

namespace tobbel {

class Node;

// The body's boxes over the camera preview: the bodies looked at while finding and locking
// (large, orange), the locked child (large, green) and the child followed in play (small,
// green), as the body reports them after each reply.
class Recognition : public Behaviour {
 public:
  static constexpr std::size_t kQuietBoxes = 5;  // more are drawn, with an error line
  // A reply may hold tens of thousands of boxes (a packet of up to 1 MiB); the service is not
  // trusted to make that many scene nodes. Boxes past this many are not drawn.
  static constexpr std::size_t kMaxMarkers = 32;

  // Settings: "RectTemplate" (template path), "RawTransCan" and "RawTrans" (paths from this
  // node; empty or left out: this node).
  void Configure(const nlohmann::json& settings) override;
  // What the markers follow; a view made without it draws nothing.
  void Use(const CameraServices& services) { body_ = services.body; }
  // Watches the body, once.
  void Start() override;

  // Draws the boxes, or with none hides the markers; at most five are hidden per call.
  void ShowRect(const BodyBoxes& boxes, std::string_view color, bool isBig);
  void Show(const BodyMarks& marks);
  // The markers made so far (shown or hidden), oldest first.
  [[nodiscard]] const std::vector<Handle<Node>>& Markers() const { return rectList_; }

 private:
  void ShowOne(std::size_t index, const BodyBox& box, std::string_view color, bool isBig,
               LayoutRect::Vec2 container);
  [[nodiscard]] Node* Marker(std::size_t index);

  std::string rectTemplate_;        // the marker template (carries an SCamRect and an Image)
  Handle<LayoutRect> rawTransCan_;  // its size scales the boxes
  Handle<Node> rawTrans_;           // the markers' parent
  std::vector<Handle<Node>> rectList_;
  PlayerBody* body_ = nullptr;
  bool watching_ = false;
};

}  // namespace tobbel
