#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/services/PersistentStore.h"

namespace tobbel::test {

// The game's shared store opened on a folder of its own for a test's life, so no saved progress
// of another test (or of the machine's player) is read. The folder is emptied first and removed
// at the end, and the store is then left pointing at no folder.
class TempStore {
 public:
  explicit TempStore(std::string_view name)
      : dir_(std::filesystem::temp_directory_path() /
             (std::string(name) + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    PersistentStore::Shared().Open(dir_);
  }
  ~TempStore() {
    PersistentStore::Shared().Open({});
    std::filesystem::remove_all(dir_);
  }
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  [[nodiscard]] const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace tobbel::test
