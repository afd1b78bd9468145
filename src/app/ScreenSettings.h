#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "platform/scene/Node.h"

namespace tobbel {

// Reads a screen's template settings in its Configure: child paths of nodes and components,
// template paths and numbers. Every setting that is missing, of the wrong kind or leads nowhere
// is logged once with the owner (the screen's class) and the key, so a broken template shows up
// in the log instead of as a silent screen. Optional settings are quiet only when absent: one
// that is given but leads nowhere is still a broken template.
//
// Lives for one Configure call: it refers to the node, the settings and the owner's name.
class ScreenSettings {
 public:
  ScreenSettings(Node& node, const nlohmann::json& settings, std::string_view owner)
      : node_(node), settings_(settings), owner_(owner) {}

  // The node at the child path named by the setting; nullptr (logged) when there is none. An
  // empty path counts as not set: every screen's settings name other nodes than its own.
  [[nodiscard]] Node* ChildNode(std::string_view key) const { return Resolve(key, true); }
  // The component of that child node; nullptr (logged) when the node or component is missing.
  template <class T>
  [[nodiscard]] T* Child(std::string_view key) const {
    return ComponentOf<T>(ChildNode(key), key);
  }
  // As ChildNode and Child, but an absent setting gives nullptr without a log line.
  [[nodiscard]] Node* OptionalChildNode(std::string_view key) const { return Resolve(key, false); }
  template <class T>
  [[nodiscard]] T* OptionalChild(std::string_view key) const {
    return ComponentOf<T>(OptionalChildNode(key), key);
  }
  // A text setting (a template path); empty (logged) when missing, not a text or empty.
  [[nodiscard]] std::string Text(std::string_view key) const;
  // A number setting; nullopt (logged) when missing or not a number.
  [[nodiscard]] std::optional<float> Number(std::string_view key) const;

 private:
  [[nodiscard]] Node* Resolve(std::string_view key, bool required) const;
  template <class T>
  [[nodiscard]] T* ComponentOf(Node* node, std::string_view key) const {
    if (node == nullptr) return nullptr;
    T* component = node->GetComponent<T>();
    if (component == nullptr) {
      Missing(key, "names \"" + node->Path() + "\", which has no " + ComponentName(typeid(T)));
    }
    return component;
  }
  void Missing(std::string_view key, std::string_view why) const;
  // The component's class name without the namespace, for the log line.
  [[nodiscard]] static std::string ComponentName(const std::type_info& type);

  Node& node_;
  const nlohmann::json& settings_;
  std::string_view owner_;
};

}  // namespace tobbel
