#pragma once

#include "app/AppServices.h"

namespace tobbel {

class GameManager;
class MoveHub;

// What the screens work with, handed to each by the program when a template makes it: the
// program's services, the moves they read or make, and the game manager (the progress, the
// level starts, the back-key lock).
struct ScreenServices {
  AppServices app;
  MoveHub* moves = nullptr;
  Service<GameManager> game;
};

}  // namespace tobbel
