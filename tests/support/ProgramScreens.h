#pragma once

#include "main/GameServices.h"
#include "screens/ScreenServices.h"
#include "support/ProgramServices.h"

namespace tobbel::test {

// What the program hands a screen a template makes, for the screens a test makes itself.
inline ScreenServices ProgramScreens() {
  return GameServices::Screens();
}

// The same without the move hub, for a screen a test wants to read or make no moves.
inline ScreenServices ProgramScreensWithoutMoves() {
  ScreenServices services = GameServices::Screens();
  services.moves = nullptr;
  return services;
}

}  // namespace tobbel::test
