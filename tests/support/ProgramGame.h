#pragma once

#include "app/Singletons.h"
#include "flow/FlowServices.h"
#include "flow/GameManager.h"
#include "support/ProgramServices.h"

namespace tobbel::test {

// The game manager as the program makes it: with the program's services at its first use, so
// the one a test reads is the one the program's screens and start-up behaviour are handed.
inline GameManager& Game() {
  if (GameManager* made = Singletons::Find<GameManager>()) return *made;
  auto* made = new GameManager(ProgramServices());
  Singletons::Adopt(made);
  return *made;
}

inline Service<GameManager> GameService() {
  return Service<GameManager>(&Game);
}

// What the start-up behaviour is handed, without a body to drive unless one is given.
inline FlowServices ProgramFlow(PlayerBody* body = nullptr) {
  return {ProgramServices(), body, GameService()};
}

}  // namespace tobbel::test
