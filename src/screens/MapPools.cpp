/*
 * Hands out map elements of four kinds and takes them back for reuse. Each getter passes its own
 * pool and in-use list to Take, which prefers the front pooled element whose handle still resolves
 * and builds one from the template when none is left. ResetMapStar moves the elements in use back
 * to their pools, so the getters then fill empty lists again.
 */
#include "screens/MapPools.h"

#include <type_traits>

#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Node.h"
#include "screens/SViewMapLevelPoint.h"
#include "screens/SViewMapLevelStar.h"

namespace tobbel {
namespace {

// A map element's node: a view's, or the scenery group itself.
Node& NodeOf(Node& group) {
  return group;
}
Node& NodeOf(Component& view) {
  return view.GetNode();
}
// The element on a new template's root: its view component, or the root for a scenery group.
template <class View>
View* ViewOn(Node& root) {
  // Settled at compile time: a Node is the root itself, not a component on it, so GetComponent
  // must not be instantiated for it.
  if constexpr (std::is_same_v<View, Node>) {
    return &root;
  } else {
    return root.GetComponent<View>();
  }
}

}  // namespace

template <class View>
View* MapPools::Take(std::deque<Handle<View>>& pool, std::vector<Handle<View>>& inUse, Node* parent,
                     const std::string& prefab, const char* what) {
  View* view = nullptr;
  // A handle that resolves to null is dropped for good. With a pool of one dead and one live
  // handle, the first turn discards the dead one and the second takes the live one.
  while (view == nullptr && !pool.empty()) {
    view = pool.front().Get();
    pool.pop_front();
  }
  if (view == nullptr) {
    // parent and prefab count only when an element is made; a reused one stays under the parent it
    // already has.
    Node* made = parent == nullptr || prefab.empty()
                     ? nullptr
                     : TemplateLoader::Shared().Instantiate(prefab, parent);
    if (made == nullptr) {
      Log::Error(std::string("SViewWin: cannot make a map ") + what + " from \"" + prefab + "\"");
      return nullptr;
    }
    view = ViewOn<View>(*made);
    if (view == nullptr) {
      Log::Error(std::string("SViewWin: the map ") + what + " \"" + prefab +
                 "\" carries no view of its kind");
      // The template already stands in the scene here, and no list would hold it, so it has to be
      // destroyed before giving up.
      Engine::Current().GetScene().Destroy(made);
      return nullptr;
    }
  }
  NodeOf(*view).SetActive(true);
  inUse.emplace_back(view);
  return view;
}

SViewMapLevelPoint* MapPools::GetOnePoint(Node* parent, const std::string& prefab) {
  return Take(poolPoint, listPoint, parent, prefab, "point");
}

SViewMapLevelStar* MapPools::GetOneStar(Node* parent, const std::string& prefab) {
  return Take(poolStar, listStar, parent, prefab, "star");
}

Node* MapPools::GetOneBgGroup1(Node* parent, const std::string& prefab) {
  return Take(poolGroup1, listGroup1, parent, prefab, "scenery group");
}

Node* MapPools::GetOneBgGroup2(Node* parent, const std::string& prefab) {
  return Take(poolGroup2, listGroup2, parent, prefab, "scenery group");
}

void MapPools::ResetMapStar() {
  const auto back = [](auto& inUse, auto& pool) {
    // Elements go to the back of the queue in placement order while Take draws from the front.
    // With c left in the pool and a, b in use, the next calls give c, a, b.
    for (const auto& element : inUse) {
      auto* alive = element.Get();
      if (alive == nullptr) continue;
      NodeOf(*alive).SetActive(false);
      pool.push_back(element);
    }
    inUse.clear();
  };
  back(listPoint, poolPoint);
  back(listStar, poolStar);
  back(listGroup1, poolGroup1);
  back(listGroup2, poolGroup2);
}

}  // namespace tobbel
