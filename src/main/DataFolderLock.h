#pragma once

#include <filesystem>
#include <string>

namespace tobbel {

// The one game on a data folder: an exclusive flock on "tobbel.lock" in it, held for the run.
// Two games on one folder would each save over the other's newer progress; the second stops
// at the start instead. The lock goes with the process however it ends (no stale lock file
// to clean up: the file stays, the lock does not).
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "tobbel.lock";

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // false when another process holds the folder or the lock file cannot be made; Error() says
  // which.
  bool Take(const std::filesystem::path& folder);
  [[nodiscard]] const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace tobbel
