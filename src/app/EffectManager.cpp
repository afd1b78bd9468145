/*
 * Looks up an effect's template, through a cache kept by name, and builds a new node tree from it
 * on each call. The finished node is moved into its parent or, without one, into the running
 * scene, which then owns it; the caller gets a plain pointer.
 */
#include "app/EffectManager.h"

#include "app/Singletons.h"

#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Node.h"

namespace tobbel {

EffectManager& EffectManager::Ins() {
  return Singletons::Of<EffectManager>();
}

std::shared_ptr<const nlohmann::json> EffectManager::Template(const std::string& name) {
  ResourceLoader& resources = ResourceLoader::Shared();
  // Runs before the lookup, so a name cached from the previous tree is not served for the new one.
  if (resources.Root() != root_) {
    templates_.clear();
    root_ = resources.Root();
  }
  if (const auto it = templates_.find(name); it != templates_.end()) return it->second;
  std::shared_ptr<const nlohmann::json> loaded = resources.LoadTemplate(kFolder + name);
  if (loaded != nullptr) templates_.emplace(name, loaded);
  return loaded;
}

Node* EffectManager::PlayEff(const std::string& name, Vector3 pos, Node* parent) {
  const std::shared_ptr<const nlohmann::json> tree = Template(name);
  if (tree == nullptr) return nullptr;
  std::unique_ptr<Node> effect = TemplateLoader::Shared().Build(*tree, kFolder + name);
  if (effect == nullptr) return nullptr;
  effect->SetLocalPosition(pos);
  if (parent != nullptr) return parent->AddChild(std::move(effect));
  Engine* engine = Engine::CurrentOrNull();
  // The node is still held by the local unique_ptr here, so returning destroys it.
  if (engine == nullptr) {
    Log::Error("effect " + name + ": no parent and no running scene");
    return nullptr;
  }
  return engine->GetScene().Add(std::move(effect));
}

}  // namespace tobbel
