#pragma once

#include "app/AppServices.h"

namespace tobbel {

class GameManager;
class PlayerBody;
class TipLine;

// What the start-up behaviour works with, handed to it by the program when a template makes it:
// the program's services, the body it drives after the link's pump and whose first lock starts
// the level, the game manager (the level starts and the back keys' flags), and the bottom tip
// line the body's room tips go on.
struct FlowServices {
  AppServices app;
  PlayerBody* body = nullptr;
  Service<GameManager> game;
  TipLine* tips = nullptr;
};

}  // namespace tobbel
