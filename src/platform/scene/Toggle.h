#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace tobbel {

// An on/off choice on the screen layer. Its graphic (the check mark or the highlight: a node
// below the toggle's, named by its path) is drawn only while the toggle is on. Groups and
// reactions belong to the screens that own the toggles. Data only.
class Toggle : public Component {
 public:
  [[nodiscard]] bool IsOn() const { return isOn_; }
  void SetIsOn(bool on) { isOn_ = on; }
  // Path from the toggle's node ("Background/Checkmark"); empty: no graphic.
  [[nodiscard]] const std::string& Graphic() const { return graphic_; }
  void SetGraphic(std::string_view path) { graphic_.assign(path); }

  // Settings: "isOn" (bool), "graphic" (path).
  void Configure(const nlohmann::json& settings) override {
    isOn_ = settings.value("isOn", isOn_);
    graphic_ = settings.value("graphic", graphic_);
  }

 private:
  bool isOn_ = false;
  std::string graphic_;
};

}  // namespace tobbel
