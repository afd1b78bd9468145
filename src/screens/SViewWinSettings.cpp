/*
 * Looks up JSON settings as child nodes, texts or numbers; a failed lookup is logged through
 * Missing and gives nullptr, an empty string or nullopt, so callers can carry on.
 */
#include "screens/SViewWinSettings.h"

#include "platform/Log.h"

namespace tobbel {

Node* SViewWinSettings::ChildNode(std::string_view key) const {
  const auto it = settings_.find(key);
  // A value of another type is reported like an absent key. The check also protects the get below,
  // which would throw on a non-string.
  if (it == settings_.end() || !it->is_string()) {
    Missing(key, "is not set");
    return nullptr;
  }
  Node* found = node_.Find(it->get<std::string>());
  if (found == nullptr) Missing(key, "names no child \"" + it->get<std::string>() + "\"");
  return found;
}

std::string SViewWinSettings::Text(std::string_view key) const {
  const auto it = settings_.find(key);
  if (it == settings_.end() || !it->is_string() || it->get<std::string>().empty()) {
    Missing(key, "is not set");
    return {};
  }
  return it->get<std::string>();
}

std::optional<float> SViewWinSettings::Number(std::string_view key) const {
  const auto it = settings_.find(key);
  if (it == settings_.end() || !it->is_number()) {
    Missing(key, "is not a number");
    return std::nullopt;
  }
  // Integers pass is_number too: 7 comes back as 7.0.
  return it->get<float>();
}

void SViewWinSettings::Missing(std::string_view key, std::string_view why) const {
  Log::Error(std::string(owner_) + " at " + node_.Path() + ": setting \"" + std::string(key) +
             "\" " + std::string(why));
}

}  // namespace tobbel
