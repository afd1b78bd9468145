/*
 * Keeps the node tree and the placements in it. Ownership runs down through children_, while the
 * plain pointers parent_ and scene_ lead back up. AddChild, SetParent and SetActive share one
 * order: note ActiveInHierarchy, make the change, then let PropagateActivity compare old and new
 * state and fire the callbacks. World placement is not stored but worked out along the parent_
 * links, so changing one local value moves the whole subtree.
 */
#include "platform/scene/Node.h"

#include <algorithm>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace tobbel {

Node::Node(std::string name) : name_(std::move(name)) {}

// Without the explicit clears the members would go in reverse order of declaration, components_
// before children_.
Node::~Node() {
  // Children first, then own components, mirroring construction.
  children_.clear();
  components_.clear();
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  // Taken before relinking; a node outside any scene counts as inactive, so joining an active
  // parent fires the callbacks of its active part.
  const bool wasActive = raw->ActiveInHierarchy();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  raw->SetSceneRecursive(scene_);
  // Must follow SetSceneRecursive: while scene_ is null, ActiveInHierarchy is false and nothing
  // would fire.
  raw->PropagateActivity(wasActive);
  return raw;
}

Node* Node::CreateChild(std::string name) {
  return AddChild(std::make_unique<Node>(std::move(name)));
}

// Only unlinks: scene_ stays as it was and no callback fires, so callers see to both. A node
// without a parent gives nullptr, as its owner is elsewhere.
std::unique_ptr<Node> Node::Detach() {
  if (parent_ == nullptr) return nullptr;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::unique_ptr<Node>& n) { return n.get() == this; });
  // Moved out before the erase, which would otherwise delete this node.
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

void Node::SetParent(Node* parent, bool keepWorld) {
  // A node without a parent is owned outside the tree, so it cannot be moved from here; AddChild
  // takes it in instead.
  if (parent == parent_ || parent == nullptr || parent_ == nullptr) return;
  for (Node* p = parent; p != nullptr; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  // World values and activity depend on the old parent chain, so they are read before Detach.
  const Vector3 world = Position();
  const Quaternion worldRotation = Rotation();
  const bool wasActive = ActiveInHierarchy();
  std::unique_ptr<Node> self = Detach();
  parent_ = parent;
  parent->children_.push_back(std::move(self));
  SetSceneRecursive(parent->scene_);
  if (keepWorld) {
    SetPosition(world);
    // World rotation is parent * local, hence local = inverse(parent) * world. Scale is not
    // adjusted, so the world scale may change with the new parent.
    localRotation_ = parent->Rotation().Inverse() * worldRotation;
    localEuler_ = localRotation_.ToEuler();
  }
  PropagateActivity(wasActive);
}

Node* Node::Find(std::string_view path) const {
  const Node* node = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty steps are skipped, so "a//b" equals "a/b", and an empty path gives this node itself.
    if (step.empty()) continue;
    const Node* next = nullptr;
    for (const auto& child : node->children_) {
      // The first child with the name is final: if a later step fails below it, a sibling of the
      // same name is not tried.
      if (child->name_ == step) {
        next = child.get();
        break;
      }
    }
    if (next == nullptr) return nullptr;
    node = next;
  }
  return const_cast<Node*>(node);  // NOLINT: the tree hands out mutable nodes
}

Node* Node::FindInSubtree(std::string_view name) {
  if (name_ == name) return this;
  for (const auto& child : children_) {
    if (Node* found = child->FindInSubtree(name)) return found;
  }
  return nullptr;
}

std::string Node::Path() const {
  // Up to the scene's own root, which is not named; a tree not in a scene keeps its top node.
  const bool underSceneRoot =
      parent_ != nullptr && parent_->parent_ == nullptr && parent_->scene_ != nullptr;
  // For a scene root holding Canvas holding Win, Win gives "Canvas/Win": the recursion ends at
  // Canvas, whose parent is the root.
  if (parent_ == nullptr || underSceneRoot) return name_;
  return parent_->Path() + "/" + name_;
}

bool Node::ActiveInHierarchy() const {
  if (scene_ == nullptr) return false;
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    if (!n->active_) return false;
  }
  return true;
}

void Node::SetActive(bool active) {
  if (active == active_) return;
  const bool wasActive = ActiveInHierarchy();
  active_ = active;
  PropagateActivity(wasActive);
}

void Node::PropagateActivity(bool wasActive) {
  const bool isActive = ActiveInHierarchy();
  // An unchanged state ends the walk here, for instance when a node is switched on under an
  // inactive parent.
  if (wasActive == isActive) return;
  // Children inherit the same change: an active child was active before exactly when it is now.
  // Index loops with the count fixed first: a callback may add components or children, and
  // those already saw their own activation when they were added.
  const size_t componentCount = components_.size();
  for (size_t i = 0; i < componentCount; ++i) {
    if (auto* b = components_[i]->AsBehaviour()) {
      if (isActive) {
        b->EnterActive();
      } else {
        b->LeaveActive(true);
      }
    }
  }
  const size_t childCount = children_.size();
  for (size_t i = 0; i < childCount && i < children_.size(); ++i) {
    Node& child = *children_[i];
    // A child switched off itself was inactive before and still is, and so is everything below it.
    if (child.active_) child.PropagateActivity(wasActive);
  }
}

void Node::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (const auto& child : children_)
    child->SetSceneRecursive(scene);
}

// Keeps the angles as given beside the quaternion: 370 reads back as 370, not wrapped to 10.
void Node::SetLocalEulerAngles(Vector3 degrees) {
  localEuler_ = degrees;
  localRotation_ = Quaternion::FromEuler(degrees);
}

Vector3 Node::TransformPoint(Vector3 local) const {
  Vector3 p = local;
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    // Each level scales, then rotates, then moves. With scale 2 at (10, 0), unrotated and without
    // a parent, local (1, 0) becomes (2, 0), then (12, 0).
    const Vector3 scaled = p.Scaled(n->localScale_);
    // Most nodes of a 2D scene are unrotated; skip the rotation for them.
    p = n->localPosition_ +
        (n->localRotation_.IsIdentity() ? scaled : n->localRotation_.Rotate(scaled));
  }
  return p;
}

Vector3 Node::InverseTransformPoint(Vector3 world) const {
  // Goes up to the top first, then undoes each level in reverse: (12, 0) less (10, 0) is (2, 0),
  // divided by scale 2 is (1, 0).
  const Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
  const Vector3 offset = inParent - localPosition_;
  const Vector3 unrotated =
      localRotation_.IsIdentity() ? offset : localRotation_.Inverse().Rotate(offset);
  // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
  auto div = [](float v, float s) { return s == 0.0F ? 0.0F : v / s; };
  return {div(unrotated.x, localScale_.x), div(unrotated.y, localScale_.y),
          div(unrotated.z, localScale_.z)};
}

Vector3 Node::Position() const {
  // localPosition_ is in the parent's space, so the node's own scale and rotation play no part.
  return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Node::SetPosition(Vector3 world) {
  localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Node::Rotation() const {
  return parent_ != nullptr ? parent_->Rotation() * localRotation_ : localRotation_;
}

Vector3 Node::LossyScale() const {
  Vector3 s = localScale_;
  for (const Node* n = parent_; n != nullptr; n = n->parent_)
    s = s.Scaled(n->localScale_);
  return s;
}

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // Set before EnterActive, so that the callbacks can already reach their node.
  raw->node_ = this;
  components_.push_back(std::move(component));
  // On an inactive node nothing fires yet; PropagateActivity does it once the node becomes active.
  if (auto* b = raw->AsBehaviour(); b != nullptr && ActiveInHierarchy()) {
    b->EnterActive();
  }
  return raw;
}

}  // namespace tobbel
