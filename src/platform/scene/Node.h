#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/Vector3.h"

namespace tobbel {

class Component;
class Scene;

// A scene node: a name, a place in the tree, an active flag and a local placement.
//
// Lifetime: a node owns its children and its components. A node in a scene is removed only by
// Scene::Destroy, which defers the removal to the end of the frame; a detached node (not yet
// added under a scene) belongs to whoever holds its unique_ptr. Behaviours of a node receive
// OnEnable/OnDisable when the node becomes active or inactive in a scene's hierarchy.
class Node : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  [[nodiscard]] const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // ---- tree ----
  [[nodiscard]] Node* Parent() const { return parent_; }
  [[nodiscard]] Scene* GetScene() const { return scene_; }
  [[nodiscard]] size_t ChildCount() const { return children_.size(); }
  [[nodiscard]] Node* Child(size_t index) const { return children_[index].get(); }
  [[nodiscard]] const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }

  // Appends a child and keeps its local placement. Returns the child.
  Node* AddChild(std::unique_ptr<Node> child);
  // Makes and appends an empty child.
  Node* CreateChild(std::string name);
  // Moves this node under another parent; with keepWorld its world position stays.
  void SetParent(Node* parent, bool keepWorld = false);
  // Child by path "a/b/c" (inactive nodes included); nullptr when any step is missing.
  [[nodiscard]] Node* Find(std::string_view path) const;
  // First node of this subtree (this node included) with the name, in tree order.
  [[nodiscard]] Node* FindInSubtree(std::string_view name);
  // Path from the scene's top level (or the top of a tree not yet in a scene) down to this
  // node, for log lines.
  [[nodiscard]] std::string Path() const;

  // ---- activity ----
  [[nodiscard]] bool ActiveSelf() const { return active_; }
  // Active itself, every ancestor active, and part of a scene.
  [[nodiscard]] bool ActiveInHierarchy() const;
  void SetActive(bool active);
  // Marked for destruction at the end of this frame.
  [[nodiscard]] bool IsDestroyPending() const { return destroyPending_; }

  // ---- placement ----
  [[nodiscard]] Vector3 LocalPosition() const { return localPosition_; }
  [[nodiscard]] Vector3 LocalEulerAngles() const { return localEuler_; }
  [[nodiscard]] Vector3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  void SetLocalEulerAngles(Vector3 degrees);
  void SetLocalScale(Vector3 s) { localScale_ = s; }

  [[nodiscard]] Vector3 Position() const;  // world
  void SetPosition(Vector3 world);
  [[nodiscard]] Quaternion Rotation() const;  // world
  [[nodiscard]] Vector3 EulerAngles() const { return Rotation().ToEuler(); }
  // World scale as the product of the scales up the tree (rotation ignored).
  [[nodiscard]] Vector3 LossyScale() const;

  [[nodiscard]] Vector3 TransformPoint(Vector3 local) const;
  [[nodiscard]] Vector3 InverseTransformPoint(Vector3 world) const;

  // ---- components ----
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  Component* AttachComponent(std::unique_ptr<Component> component);
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const {
    return components_;
  }
  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  // First component of the type on this node or below, in tree order (inactive included).
  template <class T>
  [[nodiscard]] T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
      if (auto* t = child->template GetComponentInChildren<T>()) return t;
    }
    return nullptr;
  }

 private:
  friend class Scene;

  // Called with the hierarchy state of this subtree before a change; fires the callbacks for
  // every node whose state differs afterwards.
  void PropagateActivity(bool wasActive);
  void SetSceneRecursive(Scene* scene);
  [[nodiscard]] std::unique_ptr<Node> Detach();

  std::string name_;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  bool active_ = true;
  bool destroyPending_ = false;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vector3 localPosition_;
  Vector3 localEuler_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
};

}  // namespace tobbel
