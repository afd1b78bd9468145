#include "main/MainScene.h"

#include <memory>

#include "platform/Node.h"
#include "platform/Scene.h"

namespace tobbel {

void MainScene::Build(Scene& scene) {
  // "Launcher" first: its behaviours run before every other node's in a frame.
  scene.Add(std::make_unique<Node>("Launcher"));
  scene.Add(std::make_unique<Node>("Main Camera"));
}

}  // namespace tobbel
