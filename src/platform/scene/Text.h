#pragma once

#include <stdexcept>
#include <string>

#include "platform/scene/Component.h"

namespace tobbel {

// A text shown on screen or in the world; the desktop renderer draws it, headless keeps it.
class Text : public Component {
 public:
  // How the lines of a text laid out in a rectangle start: centred, or at its left edge.
  enum class Alignment { Center, Left };

  [[nodiscard]] const std::string& Value() const { return value_; }
  void SetValue(std::string value) { value_ = std::move(value); }
  [[nodiscard]] int FontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }
  [[nodiscard]] Alignment Align() const { return align_; }
  void SetAlign(Alignment align) { align_ = align; }

  // Settings: "text" (string), "fontSize" (number), "align" ("center" or "left"; anything else
  // throws std::invalid_argument and nothing is applied).
  void Configure(const nlohmann::json& settings) override {
    Alignment align = align_;
    if (const auto it = settings.find("align"); it != settings.end()) {
      const std::string name = it->is_string() ? it->get<std::string>() : std::string();
      if (name == "left") {
        align = Alignment::Left;
      } else if (name == "center") {
        align = Alignment::Center;
      } else {
        throw std::invalid_argument("\"align\" must be \"center\" or \"left\"");
      }
    }
    value_ = settings.value("text", value_);
    fontSize_ = settings.value("fontSize", fontSize_);
    align_ = align;
  }

 private:
  std::string value_;
  int fontSize_ = 32;
  Alignment align_ = Alignment::Center;
};

}  // namespace tobbel
