#include "screens/ViewTipsBottom.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/ScreenSettings.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"

namespace tobbel {
namespace {

// The CJK font draws Chinese characters and full-width punctuation one em wide and Latin
// letters, digits and blanks about half that; the bar only needs to be near the drawn width.
constexpr float kWideEm = 1.0F;
constexpr float kNarrowEm = 0.56F;

bool IsWide(std::uint32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6);
}

// The text's drawn width in ems, read as UTF-8 (a stray byte counts as one narrow character).
float WidthInEms(std::string_view utf8) {
  float ems = 0.0F;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = 1;
    std::uint32_t code = lead;
    if (lead >= 0xF0U) {
      length = 4;
      code = lead & 0x07U;
    } else if (lead >= 0xE0U) {
      length = 3;
      code = lead & 0x0FU;
    } else if (lead >= 0xC0U) {
      length = 2;
      code = lead & 0x1FU;
    }
    if (i + length > utf8.size()) length = 1;
    for (std::size_t k = 1; k < length; ++k)
      code = (code << 6U) | (static_cast<unsigned char>(utf8[i + k]) & 0x3FU);
    ems += length > 1 && IsWide(code) ? kWideEm : kNarrowEm;
    i += length;
  }
  return ems;
}

}  // namespace

void ViewTipsBottom::Configure(const nlohmann::json& settings) {
  const ScreenSettings s(GetNode(), settings, "ViewTipsBottom");
  text = s.Child<Text>("text");
  bar_ = s.OptionalChild<LayoutRect>("bar");
  padding_ = settings.value("padding", padding_);
  minWidth_ = settings.value("minWidth", minWidth_);
  maxWidth_ = settings.value("maxWidth", maxWidth_);
}

void ViewTipsBottom::Init() {
  if (Text* t = text.Get()) t->SetValue("");
  GetNode().SetActive(false);
}

void ViewTipsBottom::ShowTips(std::string_view str) {
  if (Text* t = text.Get()) t->SetValue(std::string(str));
  FitBar(str);
  GetNode().SetActive(true);
}

void ViewTipsBottom::HideTips(std::string_view str) {
  Text* t = text.Get();
  const std::string_view shown = t != nullptr ? std::string_view(t->Value()) : std::string_view();
  if (!str.empty() && str != shown) return;  // someone else's tip stays
  if (t != nullptr) t->SetValue("");
  GetNode().SetActive(false);
}

void ViewTipsBottom::FitBar(std::string_view str) {
  LayoutRect* rect = bar_.Get();
  if (rect == nullptr) return;
  const Text* t = text.Get();
  const float fontSize = t != nullptr ? static_cast<float>(t->FontSize()) : 0.0F;
  const float wanted = (WidthInEms(str) * fontSize) + (2.0F * padding_);
  LayoutRect::Vec2 size = rect->Size();
  size.x = std::clamp(wanted, minWidth_, std::max(minWidth_, maxWidth_));
  rect->SetSize(size);
}

}  // namespace tobbel
