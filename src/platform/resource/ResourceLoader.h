#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tobbel {

// Files shipped with the program, addressed by relative, extension-less paths such as
// "Room/platform_grass" or "Data/Config". The path picks the file under the root by kind:
// ".json" for text and templates, ".svg" then ".png" for pictures, ".wav" then ".ogg" for sounds.
// Paths that leave the root (a ".." step, an absolute path) are refused with a logged error.
//
// Further roots (the sounds the build generates) are searched after the first, in the order
// added: the first root holding a file of the kind wins, whatever its extension, so the shipped
// tree always overrides a generated file of the same path.
//
// Parsed templates are cached and shared; UnloadUnused drops the ones nobody holds any more (the
// low-memory notice calls it). Main thread only.
class ResourceLoader {
 public:
  // The process-wide loader; main points it at the tree named by --resources.
  [[nodiscard]] static ResourceLoader& Shared();

  ResourceLoader() = default;
  explicit ResourceLoader(std::filesystem::path root) { SetRoot(std::move(root)); }
  ResourceLoader(const ResourceLoader&) = delete;
  ResourceLoader& operator=(const ResourceLoader&) = delete;

  // Makes the root the only one. Changing the root drops the template cache: cached entries
  // belong to the old tree.
  void SetRoot(std::filesystem::path root);
  // Searched after the roots before it. The cache stays: what it holds came from an earlier
  // root, which still wins. An empty path or a root already searched is ignored.
  void AddRoot(std::filesystem::path root);
  // The first root; empty when none is set.
  [[nodiscard]] const std::filesystem::path& Root() const;
  [[nodiscard]] const std::vector<std::filesystem::path>& Roots() const { return roots_; }

  // True when a file of any kind exists for the path. A probe: absence is not logged.
  [[nodiscard]] bool Exists(std::string_view path) const;

  // The ".json" file's text; nullopt (logged) when it is missing or unreadable.
  [[nodiscard]] std::optional<std::string> LoadText(std::string_view path) const;
  // The ".json" file parsed; nullopt (logged with the path) when missing or malformed.
  [[nodiscard]] std::optional<nlohmann::json> LoadJson(std::string_view path) const;
  // A node template, parsed once and shared until UnloadUnused finds it unheld. Null (logged)
  // when missing or malformed; failures are not cached, so a later fix of the file is seen.
  [[nodiscard]] std::shared_ptr<const nlohmann::json> LoadTemplate(std::string_view path);

  // The existing picture or sound file for the path; nullopt (logged) when there is none.
  [[nodiscard]] std::optional<std::filesystem::path> PicturePath(std::string_view path) const;
  [[nodiscard]] std::optional<std::filesystem::path> SoundPath(std::string_view path) const;
  // The sound file as a probe: nullopt without a log line when there is none (a path refused as
  // leaving the tree is still logged).
  [[nodiscard]] std::optional<std::filesystem::path> FindSound(std::string_view path) const;

  // Drops cached templates that no caller holds; returns how many went.
  size_t UnloadUnused();
  [[nodiscard]] size_t CachedTemplateCount() const { return templates_.size(); }

 private:
  // Whether the path may be looked up at all; logs when it is refused or no root is set.
  [[nodiscard]] bool Accepts(std::string_view path) const;
  // The file for an accepted path: the first root with a file of one of the extensions, tried
  // in their order; nullopt when no root has one.
  [[nodiscard]] std::optional<std::filesystem::path> Find(
      std::string_view path, std::initializer_list<const char*> extensions) const;
  // Find, logging when nothing is found.
  [[nodiscard]] std::optional<std::filesystem::path> FindOrLog(
      std::string_view path, std::initializer_list<const char*> extensions,
      std::string_view kind) const;

  std::vector<std::filesystem::path> roots_;
  std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> templates_;
};

}  // namespace tobbel
