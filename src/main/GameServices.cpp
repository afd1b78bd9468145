/*
 * Gathers the shared instances into the service bundles that components and screens work with. The
 * other three bundles build on App(), and Game() makes the game manager when none is registered
 * yet.
 */
#include "main/GameServices.h"

#include <typeinfo>

#include "app/MoveHub.h"
#include "app/MusicManager.h"
#include "app/Singletons.h"
#include "app/SubManager.h"
#include "body/PlayerBody.h"
#include "flow/GameManager.h"
#include "main/ScreenTipLine.h"
#include "platform/device/Random.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/services/PersistentStore.h"
#include "recognition/SocketManager.h"

namespace tobbel {
namespace {

// The body is made at its first use like the others; it gets the program's services then.
PlayerBody& Body() {
  PlayerBody& body = PlayerBody::Shared();
  // Repeated at every call, so the body follows the current App() services.
  body.Use(GameServices::App());
  return body;
}

// Stateless: one for the whole run.
TipLine& Tips() {
  static ScreenTipLine tips;
  return tips;
}

}  // namespace

AppServices GameServices::App() {
  return {Service<MusicManager>(&MusicManager::Ins), &PersistentStore::Shared(),
          &ResourceLoader::Shared(), &Random::Shared()};
}

GameManager& GameServices::Game() {
  // Adopt below registers a new manager, which lets this lookup find it next time instead of
  // making a second.
  if (GameManager* made = Singletons::Find<GameManager>()) return *made;
  auto* made = new GameManager(App());
  detail::LogManagerMade(typeid(GameManager));
  Singletons::Adopt(made);
  return *made;
}

CameraServices GameServices::Camera() {
  // The body, move hub and tips are resolved now; the socket manager is fetched when the function
  // is called.
  return {App(), &Body(), []() -> SocketManager& { return SocketManager::Ins(); },
          &MoveHub::Shared(), &Tips()};
}

ScreenServices GameServices::Screens() {
  return {App(), &MoveHub::Shared(), Service<GameManager>(&GameServices::Game)};
}

FlowServices GameServices::Flow() {
  return {App(), &Body(), Service<GameManager>(&GameServices::Game), &Tips()};
}

}  // namespace tobbel
