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
// A store file that cannot be parsed (not JSON, too large, nested too deep) is kept beside it as
// "store.json.corrupt" (or ".corrupt.1", ".corrupt.2", ...: an earlier one is never replaced)
// before the store starts empty: nothing is silently destroyed.
//
// A store that exists but cannot be read at all (no permission, not a regular file), or a data
// directory that cannot be written, makes the store unusable: Fault() says why and Save refuses,
// so the progress held there is never overwritten by a fresh one. Main thread only.
class PersistentStore {
 public:
  // The process-wide store; main points it at the --data-dir folder before the scene starts.
  [[nodiscard]] static PersistentStore& Shared();

  PersistentStore() = default;
  explicit PersistentStore(std::filesystem::path directory) { Open(std::move(directory)); }

  // Reads the store of that folder (which need not exist yet); false when the store is unusable.
  bool Open(std::filesystem::path directory);
  // Why the store is unusable; empty when it is fine.
  [[nodiscard]] const std::string& Fault() const { return fault_; }
  // The uppermost folder Open had to make for the data directory; empty when it was there.
  [[nodiscard]] const std::filesystem::path& MadeFolder() const { return made_; }
  // The last Save failed for want of room on the disk (or of quota).
  [[nodiscard]] bool DiskFull() const { return diskFull_; }
  [[nodiscard]] const std::filesystem::path& Directory() const { return directory_; }
  [[nodiscard]] std::filesystem::path FilePath() const { return directory_ / kFileName; }

  [[nodiscard]] bool HasKey(std::string_view key) const;
  // The text under the key, or nullopt when it is missing or not a text.
  [[nodiscard]] std::optional<std::string> GetString(std::string_view key) const;
  // The whole number under the key, or nullopt when it is missing, not a whole number, or
  // outside 32 bits (such a number is not taken for another).
  [[nodiscard]] std::optional<std::int32_t> GetInt(std::string_view key) const;
  // The value as it is kept, whatever its type: a text as it is, anything else as JSON text.
  [[nodiscard]] std::optional<std::string> GetRaw(std::string_view key) const;
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, std::int32_t value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the store to disk; false (logged) when the folder or the file cannot be written or
  // the store is unusable.
  bool Save();

  static constexpr const char* kFileName = "store.json";

 private:
  std::filesystem::path directory_;
  // Moves the unparsable store file to the first free kept-aside name; false when it cannot.
  bool KeepAside(const std::filesystem::path& file, std::string& kept);

  nlohmann::json values_ = nlohmann::json::object();
  std::string fault_;
  std::filesystem::path made_;
  bool diskFull_ = false;
};

}  // namespace tobbel
