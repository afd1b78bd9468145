#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tobbel {

class Component;
class ComponentRegistry;
class Node;
class ResourceLoader;

// Makes node trees from templates. A template is a JSON node:
//
//   {"name": "Player", "position": [x, y, z], "rotation": [x, y, z] (Euler degrees),
//    "scale": [x, y, z], "active": true,
//    "components": [{"type": "Text", "text": "", "fontSize": 32}, ...],
//    "children": [ ...nodes... ]}
//
// Only "name" is required; vectors may give two numbers (z keeps its default). Components are
// made by type name through the registry and get their entry (with "type") as settings.
//
// A node may instead name another template: {"template": "Role/Player/Figure", "name": "role",
// "position": [...], "active": false, "components": [...], "children": [...]} builds that
// template there; the entry's name, placement and active flag replace the template root's, its
// components and children are added after the template's own. A template that would contain
// itself is refused (logged) and left out.
//
// Order: the whole tree is built detached first; then every component's Configure runs in tree
// order (a node's components, then its children), so settings may name any node of the tree;
// only then is the tree added under the parent, keeping its local placement, so behaviours see
// OnEnable after Configure.
//
// Nothing here throws: a malformed member is logged (with the template and the node path) and
// ignored, an unknown component type or a node that is not an object is skipped, a Configure
// that throws is logged and its component kept as it is, and a missing template gives nullptr.
class TemplateLoader {
 public:
  // Over the process-wide resource loader and component registry.
  [[nodiscard]] static TemplateLoader& Shared();

  TemplateLoader(ResourceLoader& resources, ComponentRegistry& registry)
      : resources_(resources), registry_(registry) {}

  // Adds the template's tree under parent (nullptr: the current scene's top level) and returns
  // its root, or nullptr (logged) when the template cannot be had.
  Node* Instantiate(std::string_view resourcePath, Node* parent);
  Node* Instantiate(const char* resourcePath, Node* parent) {
    return Instantiate(std::string_view(resourcePath), parent);
  }
  Node* Instantiate(const std::string& resourcePath, Node* parent) {
    return Instantiate(std::string_view(resourcePath), parent);
  }
  Node* Instantiate(const nlohmann::json& tree, Node* parent);

  // The configured tree, not attached anywhere: for pools and for callers that place it later.
  [[nodiscard]] std::unique_ptr<Node> Build(std::string_view resourcePath);
  [[nodiscard]] std::unique_ptr<Node> Build(const nlohmann::json& tree,
                                            std::string_view source = "(inline template)");

  // How many referenced templates could not be had (each logged and left out) so far: a caller
  // that cannot do without any part of its tree compares it before and after a build.
  [[nodiscard]] std::size_t MissingReferences() const { return missingReferences_; }

 private:
  struct Pending {
    Component* component;
    const nlohmann::json* settings;
    std::string nodePath;
    std::string source;
  };
  struct BuildState {
    std::vector<Pending> pending;
    std::vector<std::shared_ptr<const nlohmann::json>> held;  // referenced templates
    std::vector<std::string> expanding;  // the templates being built, outer first
  };

  std::unique_ptr<Node> BuildNode(const nlohmann::json& description, const std::string& parentPath,
                                  std::string_view source, BuildState& state);
  std::unique_ptr<Node> BuildReferenced(const std::string& resourcePath,
                                        const std::string& parentPath, std::string_view source,
                                        BuildState& state);
  void AddComponents(Node& node, const nlohmann::json& list, const std::string& path,
                     std::string_view source, BuildState& state);
  Node* Attach(std::unique_ptr<Node> tree, Node* parent, std::string_view source);

  ResourceLoader& resources_;
  ComponentRegistry& registry_;
  std::size_t missingReferences_ = 0;
};

}  // namespace tobbel
