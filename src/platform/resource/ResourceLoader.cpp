/*
 * Turns a resource path into a file in two steps: Accepts checks the path text and that a root is
 * set, then Find tries the roots and extensions. The loading methods pass through both, and differ
 * in whether a miss is logged. Text goes on through FileReader and JSON through JsonReader.
 * LoadTemplate puts a cache of shared values in front of that chain.
 */
#include "platform/resource/ResourceLoader.h"

#include <algorithm>
#include <system_error>

#include "platform/device/Log.h"
#include "platform/resource/FileReader.h"
#include "platform/resource/JsonReader.h"

namespace tobbel {
namespace {

constexpr std::initializer_list<const char*> kTextExtensions = {".json"};
constexpr std::initializer_list<const char*> kPictureExtensions = {".svg", ".png"};
constexpr std::initializer_list<const char*> kSoundExtensions = {".wav", ".ogg"};

// A lexical check: symlinks inside the shipped tree are trusted, the path text is not.
bool StaysInsideRoot(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos) {
    return false;
  }
  while (!path.empty()) {
    const size_t slash = path.find('/');
    // Tests whole steps between slashes: "Room/../x" is refused at its second step, while
    // "Room/a..b" passes. Without a further slash, substr takes the rest of the path.
    if (path.substr(0, slash) == "..") return false;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return true;
}

std::optional<std::filesystem::path> FirstExisting(const std::filesystem::path& base,
                                                   std::initializer_list<const char*> extensions) {
  for (const char* extension : extensions) {
    std::filesystem::path file = base;
    // Appends to the last name as it stands, so "Data/v1.2" becomes "Data/v1.2.json";
    // replace_extension would cut off the ".2".
    file += extension;
    std::error_code error;
    // With the error argument, a directory that cannot be examined counts as having no such file
    // instead of throwing.
    if (std::filesystem::is_regular_file(file, error)) return file;
  }
  return std::nullopt;
}

}  // namespace

ResourceLoader& ResourceLoader::Shared() {
  static ResourceLoader loader;
  return loader;
}

void ResourceLoader::SetRoot(std::filesystem::path root) {
  roots_.clear();
  // Users holding an old template keep it through their shared pointer; just the cache's own
  // reference goes.
  templates_.clear();
  AddRoot(std::move(root));
}

void ResourceLoader::AddRoot(std::filesystem::path root) {
  // Roots are compared as path text, so two spellings of one directory both stay in the list.
  if (root.empty() || std::find(roots_.begin(), roots_.end(), root) != roots_.end()) return;
  roots_.push_back(std::move(root));
}

const std::filesystem::path& ResourceLoader::Root() const {
  // Lives for the whole program because the method returns a reference, which must not point at a
  // temporary.
  static const std::filesystem::path none;
  return roots_.empty() ? none : roots_.front();
}

bool ResourceLoader::Accepts(std::string_view path) const {
  if (!StaysInsideRoot(path)) {
    Log::Error("resource path refused: \"" + std::string(path) + "\"");
    return false;
  }
  if (roots_.empty()) {
    Log::Error("resource root not set, cannot load: " + std::string(path));
    return false;
  }
  return true;
}

std::optional<std::filesystem::path> ResourceLoader::Find(
    std::string_view path, std::initializer_list<const char*> extensions) const {
  const std::filesystem::path relative{std::string(path)};
  // Roots form the outer loop, so a ".png" in the first root is chosen over a ".svg" in the
  // second.
  for (const std::filesystem::path& root : roots_) {
    if (auto file = FirstExisting(root / relative, extensions)) return file;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> ResourceLoader::FindOrLog(
    std::string_view path, std::initializer_list<const char*> extensions,
    std::string_view kind) const {
  if (!Accepts(path)) return std::nullopt;
  if (auto file = Find(path, extensions)) return file;
  Log::Error("resource missing (" + std::string(kind) + "): " + std::string(path));
  return std::nullopt;
}

bool ResourceLoader::Exists(std::string_view path) const {
  // Accepts runs first, so a refused path or a missing root is still logged even though a plain
  // miss is not.
  return Accepts(path) && (Find(path, kTextExtensions) || Find(path, kPictureExtensions) ||
                           Find(path, kSoundExtensions));
}

std::optional<std::string> ResourceLoader::LoadText(std::string_view path) const {
  const auto file = FindOrLog(path, kTextExtensions, "text");
  if (!file) return std::nullopt;
  // The configuration is the largest text; templates are held to their own limit when parsed.
  FileReader::Result read = FileReader::Read(*file, JsonReader::kConfigBytes);
  if (!read.text) {
    Log::Error("resource unreadable: " + std::string(path) + ": " + read.error);
    return std::nullopt;
  }
  return std::move(read.text);
}

std::optional<nlohmann::json> ResourceLoader::LoadJson(std::string_view path) const {
  auto text = LoadText(path);
  if (!text) return std::nullopt;
  std::string error;
  // This limit is tighter than the one LoadText reads with: a 2 MiB file loads as text but is
  // refused here.
  auto json = JsonReader::Parse(*text, path, {JsonReader::kTemplateBytes}, &error);
  if (!json) Log::Error("resource parse error in " + error);
  return json;
}

std::shared_ptr<const nlohmann::json> ResourceLoader::LoadTemplate(std::string_view path) {
  // A hit skips the path check and the disk. The map's transparent comparison lets the string_view
  // be looked up without building a string.
  if (auto it = templates_.find(path); it != templates_.end()) return it->second;
  auto json = LoadJson(path);
  if (!json) return nullptr;
  auto shared = std::make_shared<const nlohmann::json>(std::move(*json));
  // The key is the path as written, so another spelling of the same file would be parsed and
  // cached separately.
  templates_.emplace(std::string(path), shared);
  return shared;
}

std::optional<std::filesystem::path> ResourceLoader::PicturePath(std::string_view path) const {
  return FindOrLog(path, kPictureExtensions, "picture");
}

std::optional<std::filesystem::path> ResourceLoader::SoundPath(std::string_view path) const {
  return FindOrLog(path, kSoundExtensions, "sound");
}

std::optional<std::filesystem::path> ResourceLoader::FindSound(std::string_view path) const {
  // Accepts and Find are called directly because FindOrLog would report a miss as an error.
  if (!Accepts(path)) return std::nullopt;
  return Find(path, kSoundExtensions);
}

size_t ResourceLoader::UnloadUnused() {
  // A count of 1 means the cache is the sole owner. A template still held elsewhere stays, so
  // later loads keep sharing the same value.
  return std::erase_if(templates_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace tobbel
