#pragma once

#include <nlohmann/json.hpp>

#include "platform/scene/Object.h"

namespace tobbel {

class Behaviour;
class Node;

// Something attached to a node. Plain components hold data (a picture, a text, a layout rect);
// behaviours add per-frame calls. A component lives exactly as long as its node.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  [[nodiscard]] Node& GetNode() const { return *node_; }
  // Takes settings from a template's component entry. Unknown members are ignored.
  virtual void Configure(const nlohmann::json& settings) { (void)settings; }

  // This component as a behaviour, or nullptr; cheaper than a cast on the per-frame path.
  [[nodiscard]] Behaviour* AsBehaviour() const { return behaviour_; }

 protected:
  explicit Component(Behaviour* self) : behaviour_(self) {}

 private:
  friend class Node;
  Node* node_ = nullptr;
  Behaviour* behaviour_ = nullptr;
};

}  // namespace tobbel
