#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tobbel {

// The device's persistent key-value store: one JSON object in "store.json" in the data
// directory. Changes stay in memory until Save, which writes the whole store to a temporary file,
// flushes it and renames it over the old one, so a crash at any moment leaves either the old or
// the new store on disk, never a torn one.
//
// A store file that cannot be parsed is kept beside it as "store.json.corrupt" (logged) and the
// store starts empty: nothing is silently destroyed. Main thread only.
class PersistentStore {
 public:
  // The process-wide store; main points it at the --data-dir folder before the scene starts.
  [[nodiscard]] static PersistentStore& Shared();

  PersistentStore() = default;
  explicit PersistentStore(std::filesystem::path directory) { Open(std::move(directory)); }

  // Reads the store of that folder (which need not exist yet).
  void Open(std::filesystem::path directory);
  [[nodiscard]] const std::filesystem::path& Directory() const { return directory_; }
  [[nodiscard]] std::filesystem::path FilePath() const { return directory_ / kFileName; }

  [[nodiscard]] bool HasKey(std::string_view key) const;
  // The text under the key, or nullopt when it is missing or not a text.
  [[nodiscard]] std::optional<std::string> GetString(std::string_view key) const;
  [[nodiscard]] std::optional<std::int32_t> GetInt(std::string_view key) const;
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, std::int32_t value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the store to disk; false (logged) when the folder or the file cannot be written.
  bool Save();

  static constexpr const char* kFileName = "store.json";

 private:
  std::filesystem::path directory_;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace tobbel
