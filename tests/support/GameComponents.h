#pragma once

#include "main/GameComponents.h"
#include "platform/frame/EngineComponents.h"
#include "platform/scene/ComponentRegistry.h"

namespace tobbel::test {

// Every component type the game's templates name, known to the shared registry as the program
// makes them known at start-up: the engine's, then the game's (its screens among them).
inline void RegisterGameComponents() {
  RegisterEngineComponents();
  GameComponents::Register(ComponentRegistry::Shared());
}

}  // namespace tobbel::test
