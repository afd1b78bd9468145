#include "main/MainScene.h"

#include "main/GameServices.h"
#include "platform/device/Log.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Scene.h"

namespace tobbel {

bool MainScene::Build(Scene& scene, const char* path) {
  const std::optional<nlohmann::json> main = GameServices::App().resources->LoadJson(path);
  if (!main || !main->contains("nodes") || !(*main)["nodes"].is_array()) {
    Log::Error(std::string("main scene: \"") + path + "\" has no node list");
    return false;
  }
  // Every screen of the main scene is needed somewhere in play (a missing win screen would leave
  // the child stuck after the first boss with nothing saved), so a part that cannot be built
  // stops the start.
  TemplateLoader& loader = TemplateLoader::Shared();
  const std::size_t missingBefore = loader.MissingReferences();
  bool whole = true;
  for (const nlohmann::json& node : (*main)["nodes"]) {
    if (loader.Instantiate(node, &scene.Root()) == nullptr) whole = false;
  }
  if (!whole || loader.MissingReferences() != missingBefore) {
    Log::Error(std::string("main scene: \"") + path + "\" names templates that cannot be built");
    return false;
  }
  return true;
}

}  // namespace tobbel
