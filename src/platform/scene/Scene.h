#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene/Node.h"

namespace tobbel {

class Behaviour;
class Component;
class Object;

// The tree of live nodes under one invisible root. Runs the behaviour steps of a frame and
// owns deferred destruction: Destroy only marks, EndFrame removes, so nothing vanishes while a
// frame step iterates. Destroying twice, or destroying a child of a node already marked, is
// harmless.
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] Node& Root() { return *root_; }
  // Adds a top-level node. Returns it.
  Node* Add(std::unique_ptr<Node> node);
  // First node with the name in tree order, active or not; nullptr when there is none.
  [[nodiscard]] Node* Find(std::string_view name) const;
  // "Canvas/ViewWin": the first step found by name as Find does, the rest a child path below it.
  [[nodiscard]] Node* FindPath(std::string_view path) const;

  void Destroy(Node* node);
  void Destroy(Component* component);

  // Frame step 2: Start (first active frame) then Update, for every active behaviour.
  void RunUpdate();
  // Frame step 5.
  void RunLateUpdate();
  // Frame step 7 (after the end-of-frame routines): removes what was marked.
  void DestroyPending();

  // Destroys every node now (OnDisable, OnDestroy); for shutting down.
  void Clear();

  // Told of every node and component as it is torn down, after its OnDestroy: the engine stops
  // their tweens here, so the scene needs nothing above it.
  using TeardownListener = std::function<void(const Object* gone)>;
  void SetTeardownListener(TeardownListener listener) { teardown_ = std::move(listener); }

  // The running engine's scene, for loaders that add top-level nodes; installed and removed by
  // the engine that owns it.
  [[nodiscard]] static Scene* CurrentOrNull();
  static void SetCurrent(Scene* scene);

 private:
  void CollectActiveBehaviours();
  void TearDown(Node& node);

  std::unique_ptr<Node> root_;
  std::vector<Behaviour*> frameBehaviours_;  // reused every step: no allocation per frame
  std::vector<Handle<Node>> pendingNodes_;
  std::vector<Handle<Component>> pendingComponents_;
  TeardownListener teardown_;
};

}  // namespace tobbel
