#pragma once

#include <cstdint>

#include "app/EventSubscriptions.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "screens/ScreenServices.h"

namespace tobbel {

struct EventData;
class ViewTipsBottom;

// The coach's bubble over play (a tip line of its own, which stands above the bottom tip line
// while that one shows, so that neither covers the other) and the coach's ties to the game:
// play's beginning and end, and a tick every frame with where the hero stands (Coach). The node
// stays active; the bubble shows while the coach has a line.
class ViewCoach : public Behaviour {
 public:
  // What it works with, handed in by whoever makes it (a template's factory).
  void Use(const ScreenServices& services) { services_ = services; }
  // Settings: "bubble", the path to the child carrying the bubble's ViewTipsBottom.
  void Configure(const nlohmann::json& settings) override;
  void Start() override;
  void Update() override;

 private:
  ScreenServices services_;
  void OnPlayBegins(const EventData& event);
  void OnPlayEnds(const EventData& event);
  // The bubble's bar at its own height, or this far above the bottom tip line's bar.
  void PlaceBubble();
  static constexpr float kAboveTips = 16.0F;

  Handle<ViewTipsBottom> bubble_;
  Handle<ViewTipsBottom> tips_;
  float bubbleY_ = 0.0F;     // the bar's own anchored height, as the template has it
  std::uint32_t shown_ = 0;  // the serial of the line in the bubble, 0 for none
  EventSubscriptions events_;
};

}  // namespace tobbel
