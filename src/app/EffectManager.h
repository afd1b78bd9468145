#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/Vector3.h"

namespace tobbel {

class Node;

// Spawns visual effects by name from the templates in kFolder ("Effect/Eff_Attack", ...). An
// effect that should vanish carries an SEffect, which removes it after its time.
//
// Templates are kept once loaded, by name, so the loader's unloading of unheld templates does
// not make the next spawn read the file again. A missing template is logged by the loader, gives
// nullptr and is not kept (a later fix is seen). The kept templates belong to one resource tree:
// pointing the loader at another tree empties the cache. Main thread only; made at first use,
// never destroyed.
class EffectManager {
 public:
  // The resource folder of the effect templates.
  static constexpr const char* kFolder = "Effect/";

  [[nodiscard]] static EffectManager& Ins();

  EffectManager(const EffectManager&) = delete;
  EffectManager& operator=(const EffectManager&) = delete;

  // A new node from the named template under parent (nullptr: the scene's top level) at the
  // local position pos (a world position without parent); nullptr when the template or the
  // running scene is missing. The position is set before the node joins the scene, so its
  // behaviours see it from their first call.
  Node* PlayEff(const std::string& name, Vector3 pos, Node* parent);

  [[nodiscard]] size_t CachedCount() const { return templates_.size(); }

 private:
  friend class Singletons;
  EffectManager() = default;

  [[nodiscard]] std::shared_ptr<const nlohmann::json> Template(const std::string& name);

  std::filesystem::path root_;  // the tree the cached templates came from
  std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> templates_;
};

}  // namespace tobbel
