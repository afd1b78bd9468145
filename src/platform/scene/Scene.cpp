/*
 * Runs the frame steps over the active behaviours and removes nodes and components. RunUpdate and
 * RunLateUpdate first gather behaviours into frameBehaviours_ and then loop over that list, so
 * callbacks may change the tree meanwhile. Destroy only queues handles and DestroyPending frees
 * what they refer to; it must not run inside a step, since the list holds plain pointers.
 */
#include "platform/scene/Scene.h"

#include <exception>
#include <string>

#include "platform/device/Log.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Component.h"

namespace tobbel {
namespace {

// A failing behaviour is reported and skipped; the frame goes on for everything else.
template <class Call>
void Guarded(Behaviour& b, const char* step, Call call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error(std::string(step) + " failed on " + b.GetNode().Path() + ": " + e.what());
  } catch (...) {
    Log::Error(std::string(step) + " failed on " + b.GetNode().Path());
  }
}

void Collect(Node& node, std::vector<Behaviour*>& out) {
  // An inactive node hides its whole subtree, so the walk stops here.
  if (!node.ActiveSelf()) return;
  for (const auto& c : node.Components()) {
    if (auto* b = c->AsBehaviour(); b != nullptr && b->Enabled()) out.push_back(b);
  }
  for (const auto& child : node.Children())
    Collect(*child, out);
}

}  // namespace

namespace {
Scene* currentScene = nullptr;
}  // namespace

Scene* Scene::CurrentOrNull() {
  return currentScene;
}

void Scene::SetCurrent(Scene* scene) {
  currentScene = scene;
}

Scene::Scene() : root_(std::make_unique<Node>("")) {
  // AddChild hands this pointer down to whatever is added, which is what makes a node part of the
  // scene.
  root_->scene_ = this;
}

Scene::~Scene() {
  // Runs the callbacks while the members still exist; merely destroying root_ would skip OnDestroy
  // and the listener.
  Clear();
}

Node* Scene::Add(std::unique_ptr<Node> node) {
  return root_->AddChild(std::move(node));
}

Node* Scene::Find(std::string_view name) const {
  for (const auto& top : root_->Children()) {
    if (Node* found = top->FindInSubtree(name)) return found;
  }
  return nullptr;
}

Node* Scene::FindPath(std::string_view path) const {
  const std::size_t slash = path.find('/');
  Node* first = Find(path.substr(0, slash));
  if (first == nullptr || slash == std::string_view::npos) return first;
  return first->Find(path.substr(slash + 1));
}

void Scene::Destroy(Node* node) {
  // The root cannot be destroyed, and the flag keeps a node from being queued twice.
  if (node == nullptr || node == root_.get() || node->destroyPending_) return;
  node->destroyPending_ = true;
  pendingNodes_.emplace_back(node);
}

void Scene::Destroy(Component* component) {
  if (component == nullptr) return;
  // Components have no such flag and may be queued twice; the second handle is dead by its turn
  // and gets skipped.
  pendingComponents_.emplace_back(component);
}

void Scene::CollectActiveBehaviours() {
  frameBehaviours_.clear();
  for (const auto& top : root_->Children())
    Collect(*top, frameBehaviours_);
}

void Scene::RunUpdate() {
  CollectActiveBehaviours();
  // Start for every behaviour in its first active frame, before any Update of the frame.
  for (Behaviour* b : frameBehaviours_) {
    // Checked again because an earlier Start may have switched this one off; it then keeps its
    // Start for a later frame.
    if (b->started_ || !b->IsActiveAndEnabled()) continue;
    // Set before the call, so a Start that throws is not repeated and Update still follows.
    b->started_ = true;
    Guarded(*b, "Start", [b] { b->Start(); });
  }
  for (Behaviour* b : frameBehaviours_) {
    if (!b->started_ || !b->IsActiveAndEnabled()) continue;
    Guarded(*b, "Update", [b] { b->Update(); });
  }
}

void Scene::RunLateUpdate() {
  CollectActiveBehaviours();
  for (Behaviour* b : frameBehaviours_) {
    // A behaviour switched on during Update has not started yet and waits for the next RunUpdate.
    if (!b->started_ || !b->IsActiveAndEnabled()) continue;
    Guarded(*b, "LateUpdate", [b] { b->LateUpdate(); });
  }
}

// Only notifies; the caller detaches and frees the node afterwards, so the listener still gets
// live objects.
void Scene::TearDown(Node& node) {
  // Order: disable (stops routines), destroy callbacks, tweens, children first at each level.
  for (size_t i = 0; i < node.Children().size(); ++i)
    TearDown(*node.Child(i));
  for (size_t i = 0; i < node.Components().size(); ++i) {
    Component* c = node.Components()[i].get();
    if (auto* b = c->AsBehaviour()) {
      b->LeaveActive(true);
      Guarded(*b, "OnDestroy", [b] { b->OnDestroy(); });
    }
    if (teardown_) teardown_(c);
  }
  if (teardown_) teardown_(&node);
}

void Scene::DestroyPending() {
  // Components first: their node may be going too, which is fine (handles tell).
  for (size_t i = 0; i < pendingComponents_.size(); ++i) {
    Component* c = pendingComponents_[i].Get();
    if (c == nullptr) continue;
    Node& owner = c->GetNode();
    if (auto* b = c->AsBehaviour()) {
      b->LeaveActive(true);
      Guarded(*b, "OnDestroy", [b] { b->OnDestroy(); });
    }
    if (teardown_) teardown_(c);
    // Frees the component, so it has to come after OnDestroy and the listener.
    std::erase_if(owner.components_, [c](const auto& p) { return p.get() == c; });
  }
  pendingComponents_.clear();
  // OnDestroy may mark further nodes; they go in the same sweep.
  for (size_t i = 0; i < pendingNodes_.size(); ++i) {
    Node* node = pendingNodes_[i].Get();
    if (node == nullptr) continue;  // already gone with a destroyed ancestor
    TearDown(*node);
    // Takes ownership from the parent; the reset then frees the whole subtree, and handles to
    // marked descendants turn null.
    std::unique_ptr<Node> doomed = node->Detach();
    doomed.reset();
  }
  pendingNodes_.clear();
}

void Scene::Clear() {
  // Tests again after each removal, so top-level nodes added by an OnDestroy go as well.
  while (!root_->Children().empty()) {
    Node* top = root_->Children().back().get();
    TearDown(*top);
    std::unique_ptr<Node> doomed = top->Detach();
  }
  pendingNodes_.clear();
  pendingComponents_.clear();
}

}  // namespace tobbel
