/*
 * Forwards text, picture and template lookups unchanged to the shared resource loader and keeps no
 * state of its own, so results and failures are the loader's.
 */
#include "app/ResourcesManager.h"

#include "platform/resource/ResourceLoader.h"

namespace tobbel {

std::optional<std::string> ResourcesManager::GetFile(std::string_view path) const {
  return ResourceLoader::Shared().LoadText(path);
}

std::optional<std::filesystem::path> ResourcesManager::GetSp(std::string_view path) const {
  return ResourceLoader::Shared().PicturePath(path);
}

std::shared_ptr<const nlohmann::json> ResourcesManager::GetTemplate(std::string_view path) const {
  return ResourceLoader::Shared().LoadTemplate(path);
}

}  // namespace tobbel
