#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Node.h"

namespace tobbel {

// Reads the settings of the win screen and its map views: child paths of nodes and components,
// template paths and numbers. Every setting that is missing, of the wrong kind or leads nowhere
// is logged with the owner's name, so a broken template shows up in the log instead of as a
// silent screen.
class SViewWinSettings {
 public:
  SViewWinSettings(Node& node, const nlohmann::json& settings, std::string_view owner)
      : node_(node), settings_(settings), owner_(owner) {}

  // The node at the child path named by the setting; nullptr (logged) when there is none.
  [[nodiscard]] Node* ChildNode(std::string_view key) const;
  // The component of that child node; nullptr (logged) when the node or component is missing.
  template <class T>
  [[nodiscard]] T* Child(std::string_view key) const {
    Node* node = ChildNode(key);
    if (node == nullptr) return nullptr;
    T* component = node->GetComponent<T>();
    if (component == nullptr) Missing(key, "has no such component");
    return component;
  }
  // A text setting (a template path); empty (logged) when missing.
  [[nodiscard]] std::string Text(std::string_view key) const;
  // A number setting; nullopt (logged) when missing or not a number.
  [[nodiscard]] std::optional<float> Number(std::string_view key) const;

 private:
  void Missing(std::string_view key, std::string_view why) const;

  Node& node_;
  const nlohmann::json& settings_;
  std::string_view owner_;
};

}  // namespace tobbel
