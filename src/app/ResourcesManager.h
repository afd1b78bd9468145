#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/SubManager.h"

namespace tobbel {

// The game's access to the files shipped with it, by relative path without extension. Every call
// goes to the shared resource loader; failures come back empty and are logged there.
class ResourcesManager : public SubManager<ResourcesManager> {
 public:
  // The text of a text resource, such as "Data/Config".
  [[nodiscard]] std::optional<std::string> GetFile(std::string_view path) const;
  // The picture file for a sprite path.
  [[nodiscard]] std::optional<std::filesystem::path> GetSp(std::string_view path) const;
  // A node template ("Room/platform_grass", "Role/Player/Player"); null when missing or broken.
  [[nodiscard]] std::shared_ptr<const nlohmann::json> GetTemplate(std::string_view path) const;

 private:
  friend class SubManager<ResourcesManager>;
  ResourcesManager() = default;
  void Init() override {}
};

}  // namespace tobbel
