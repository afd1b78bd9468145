#pragma once

#include "app/AppServices.h"

namespace tobbel {

class GameManager;
class PlayerBody;

// What the start-up behaviour works with, handed to it by the program when a template makes it:
// the program's services, the body it drives after the link's pump and whose first lock starts
// the level, and the game manager (the level starts and the back keys' flags).
struct FlowServices {
  AppServices app;
  PlayerBody* body = nullptr;
  Service<GameManager> game;
};

}  // namespace tobbel
