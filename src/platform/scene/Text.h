#pragma once

#include <array>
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
  // The letters' colour (RGBA, 0 to 1) and whether a dark outline rings them: white outlined
  // letters read on any picture, dark plain ones on a light page.
  using Color = std::array<float, 4>;
  [[nodiscard]] const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  [[nodiscard]] bool Outline() const { return outline_; }
  void SetOutline(bool outline) { outline_ = outline; }

  // Settings: "text" (string), "fontSize" (number), "align" ("center" or "left"; anything else
  // throws std::invalid_argument and nothing is applied), "color" ([r, g, b] or [r, g, b, a]),
  // "outline" (bool).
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
    Color color = color_;
    if (const auto it = settings.find("color"); it != settings.end()) {
      if (!it->is_array() || it->size() < 3 || it->size() > 4) {
        throw std::invalid_argument("\"color\" must be [r, g, b] or [r, g, b, a]");
      }
      for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) throw std::invalid_argument("\"color\" must be numbers");
        color[i] = (*it)[i].get<float>();
      }
    }
    color_ = color;
    outline_ = settings.value("outline", outline_);
    value_ = settings.value("text", value_);
    fontSize_ = settings.value("fontSize", fontSize_);
    align_ = align;
  }

 private:
  std::string value_;
  int fontSize_ = 32;
  Alignment align_ = Alignment::Center;
  Color color_ = {1.0F, 1.0F, 1.0F, 1.0F};
  bool outline_ = true;
};

}  // namespace tobbel
