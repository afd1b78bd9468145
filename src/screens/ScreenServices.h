#pragma once

namespace tobbel {

class MoveHub;

// What the screens that read or make moves work with, handed to each by the program when a
// template makes it.
struct ScreenServices {
  MoveHub* moves = nullptr;
};

}  // namespace tobbel
