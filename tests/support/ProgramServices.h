#pragma once

#include <memory>

#include "app/AppServices.h"
#include "app/MusicManager.h"
#include "platform/device/Random.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/Node.h"
#include "platform/services/PersistentStore.h"

namespace tobbel::test {

// The program's services as the program hands them (its shared instances), for the behaviours
// and objects a test makes itself instead of through a template.
inline AppServices ProgramServices() {
  return {Service<MusicManager>(&MusicManager::Ins), &PersistentStore::Shared(),
          &ResourceLoader::Shared(), &Random::Shared()};
}

// Adds a behaviour to a node as the program's factories make one: handed its services before it
// joins the node, so its first OnEnable already has them.
template <class T, class Services>
T* AddWithServices(Node& node, const Services& services) {
  auto made = std::make_unique<T>();
  made->Use(services);
  T* raw = made.get();
  node.AttachComponent(std::move(made));
  return raw;
}

}  // namespace tobbel::test
