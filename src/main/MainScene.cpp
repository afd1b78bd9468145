#include "main/MainScene.h"

#include "platform/device/Log.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Scene.h"

namespace tobbel {

bool MainScene::Build(Scene& scene) {
  const std::optional<nlohmann::json> main = ResourceLoader::Shared().LoadJson("Scenes/Main");
  if (!main || !main->contains("nodes") || !(*main)["nodes"].is_array()) {
    Log::Error("main scene: \"Scenes/Main\" has no node list");
    return false;
  }
  for (const nlohmann::json& node : (*main)["nodes"]) {
    TemplateLoader::Shared().Instantiate(node, &scene.Root());
  }
  return true;
}

}  // namespace tobbel
