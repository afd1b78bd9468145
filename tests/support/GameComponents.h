#pragma once

#include "app/AppComponents.h"
#include "platform/ComponentRegistry.h"

namespace tobbel::test {

// Every component type the game's templates name, known to the shared registry as the program
// makes them known at start-up: the engine's, then the game's (its screens among them).
inline void RegisterGameComponents() {
  RegisterEngineComponents();
  AppComponents::Register(ComponentRegistry::Shared());
}

}  // namespace tobbel::test
