#pragma once

namespace tobbel {

class Scene;

// The scene the program starts with: the top-level "Launcher", which never goes away and will
// carry the start-up behaviour and the screen manager, then "Main Camera".
class MainScene {
 public:
  static void Build(Scene& scene);
};

}  // namespace tobbel
