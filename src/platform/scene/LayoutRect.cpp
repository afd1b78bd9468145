/*
 * Reads the layout members from settings in two stages, first into locals and then into the
 * fields. ReadVec2 checks one member and falls back to the current value when it is missing.
 */
#include "platform/scene/LayoutRect.h"

#include <stdexcept>
#include <string>

namespace tobbel {
namespace {

// Being noreturn, it lets ReadVec2 carry on after a failed check without a return value.
[[noreturn]] void Malformed(const char* name) {
  std::string message = "\"";
  message += name;
  message += "\" must be [x, y]";
  throw std::invalid_argument(message);
}

LayoutRect::Vec2 ReadVec2(const nlohmann::json& settings, const char* name,
                          LayoutRect::Vec2 fallback) {
  const auto it = settings.find(name);
  if (it == settings.end()) return fallback;
  // The count is tested before the elements are read, so a short list gets this error and not the
  // JSON library's own.
  if (!it->is_array() || it->size() != 2) Malformed(name);
  const nlohmann::json& x = it->at(0);
  const nlohmann::json& y = it->at(1);
  if (!x.is_number() || !y.is_number()) Malformed(name);
  return {x.get<float>(), y.get<float>()};
}

}  // namespace

void LayoutRect::Configure(const nlohmann::json& settings) {
  // Read everything first so a bad member leaves the rect as it was.
  const Vec2 size = ReadVec2(settings, "size", size_);
  const Vec2 anchoredPosition = ReadVec2(settings, "anchoredPosition", anchoredPosition_);
  const Vec2 anchorMin = ReadVec2(settings, "anchorMin", anchorMin_);
  const Vec2 anchorMax = ReadVec2(settings, "anchorMax", anchorMax_);
  const Vec2 pivot = ReadVec2(settings, "pivot", pivot_);
  // Nothing from here on can throw, so the five fields change together.
  size_ = size;
  anchoredPosition_ = anchoredPosition;
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
}

}  // namespace tobbel
