#pragma once

#include <functional>

#include "app/AppServices.h"

namespace tobbel {

class PlayerBody;
class SocketManager;
class MoveHub;
class TipLine;

// What the camera's behaviours work with, handed to each by the program when a template makes
// it: the program's services, the body they show and feed, the link its frames go on, the moves the
// action test reads and the bottom tip line.
struct CameraServices {
  AppServices app;
  PlayerBody* body = nullptr;
  // The link is made at its first use (a run that never sends a frame makes none).
  std::function<SocketManager&()> link;
  MoveHub* moves = nullptr;
  TipLine* tips = nullptr;
};

}  // namespace tobbel
