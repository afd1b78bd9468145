#pragma once

namespace tobbel {

class PlayerBody;

// What the start-up behaviour works with, handed to it by the program when a template makes it:
// the body it drives after the link's pump and whose first lock starts the level.
struct FlowServices {
  PlayerBody* body = nullptr;
};

}  // namespace tobbel
