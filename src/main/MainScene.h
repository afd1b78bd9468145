#pragma once

namespace tobbel {

class Scene;

// The scene the program starts with, from the template "Scenes/Main": a list of top-level nodes
// under "nodes". "Launcher" comes first, so its behaviours run before every other node's in a
// frame; it never goes away and carries the start-up behaviour. "Main Camera" follows.
class MainScene {
 public:
  // False (logged) when the template is missing or has no node list. The test scenes are built
  // the same way from their own templates.
  static bool Build(Scene& scene, const char* path = "Scenes/Main");
};

}  // namespace tobbel
