#pragma once

#include <string>

#include "platform/Component.h"

namespace tobbel {

// A text shown on screen or in the world; the desktop renderer draws it, headless keeps it.
class Text : public Component {
 public:
  [[nodiscard]] const std::string& Value() const { return value_; }
  void SetValue(std::string value) { value_ = std::move(value); }
  [[nodiscard]] int FontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }

  // Settings: "text" (string), "fontSize" (number).
  void Configure(const nlohmann::json& settings) override {
    value_ = settings.value("text", value_);
    fontSize_ = settings.value("fontSize", fontSize_);
  }

 private:
  std::string value_;
  int fontSize_ = 32;
};

}  // namespace tobbel
