#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"

namespace tobbel {

class LayoutRect;
class Node;
class Text;

// The line at the bottom of the screen that tells the child what to do (stand where the camera
// sees you, wave to be the player). The line is this behaviour's node: hidden until ShowTips.
// A caller hides only its own tip, or whatever is shown with the empty text.
class ViewTipsBottom : public Behaviour {
 public:
  // Settings: "text" (path from this node to the node carrying the Text). Optional: "bar" (path
  // to a node with a LayoutRect whose width follows the text), "padding" (reference units on
  // each side of the text, default 64), "minWidth" and "maxWidth" of the bar (default 360 and
  // 1760). A path that does not resolve is logged and left unset.
  void Configure(const nlohmann::json& settings) override;
  // Once by the screen manager: the line stays hidden until the first tip.
  void Init();
  void ShowTips(std::string_view str);
  void HideTips(std::string_view str);
  // The line's text, nullptr when the settings named none.
  [[nodiscard]] Text* Label() const { return text.Get(); }
  // The bar the line is drawn on, nullptr when the settings named none.
  [[nodiscard]] LayoutRect* Bar() const { return bar_.Get(); }

 private:
  void FitBar(std::string_view str);

  Handle<Text> text;
  Handle<LayoutRect> bar_;
  float padding_ = 64.0F;
  float minWidth_ = 360.0F;
  float maxWidth_ = 1760.0F;
};

}  // namespace tobbel
