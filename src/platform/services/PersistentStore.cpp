#include "platform/services/PersistentStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/device/Log.h"
#include "platform/resource/FileReader.h"
#include "platform/resource/JsonReader.h"

namespace tobbel {
namespace {

bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable.
void SyncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Why the folder could not be made, from the nearest folder that exists: mkdir's own word for a
// folder like /proc ("No such file or directory") would send the reader looking for the wrong
// thing.
std::string WhyNotMade(const std::filesystem::path& directory) {
  std::error_code ec;
  std::filesystem::path missing = directory;
  while (missing.has_parent_path() && missing.parent_path() != missing &&
         !std::filesystem::exists(missing.parent_path(), ec))
    missing = missing.parent_path();
  const std::filesystem::path parent = missing.parent_path();
  if (!std::filesystem::is_directory(parent, ec)) return parent.string() + " is not a folder";
  if (::mkdir(missing.c_str(), 0700) == 0) {
    ::rmdir(missing.c_str());
    return "it could not be made";
  }
  const int why = errno;
  if (why == ENOENT || why == EPERM || why == EROFS) {
    return parent.string() + " takes no new folders (" + std::strerror(why) + ")";
  }
  if (why == EACCES) return parent.string() + " cannot be written";
  return "cannot make " + missing.string() + ": " + std::strerror(why);
}

// The uppermost folder of the path that does not exist yet; empty when it all exists.
std::filesystem::path FirstMissing(const std::filesystem::path& directory) {
  std::error_code ec;
  std::filesystem::path missing;
  for (std::filesystem::path p = directory; !p.empty() && !std::filesystem::exists(p, ec);
       p = p.parent_path()) {
    missing = p;
    if (p.parent_path() == p) break;
  }
  return missing;
}

}  // namespace

PersistentStore& PersistentStore::Shared() {
  static PersistentStore store;
  return store;
}

// A missing or unreadable store must be told apart: the first is a first start, the second holds
// progress that a fresh store would overwrite at the first save. The run is stopped on an
// unusable store (the program exits 1 with the reason) rather than played with saving off: a
// child who plays a session that cannot be kept loses it at the end, which is the loss this
// guards against; a stop makes the fault (permissions, a stray folder) fixed before play.
bool PersistentStore::Open(std::filesystem::path directory) {
  directory_ = std::move(directory);
  values_ = nlohmann::json::object();
  fault_.clear();
  made_.clear();
  diskFull_ = false;
  if (directory_.empty()) return true;  // no data directory: a store in memory only

  std::error_code ec;
  made_ = FirstMissing(directory_);
  std::filesystem::create_directories(directory_, ec);
  if (!std::filesystem::is_directory(directory_, ec)) {
    fault_ = "store: data directory " + directory_.string() +
             (made_.empty() ? " is not a directory" : " cannot be made: " + WhyNotMade(directory_));
    made_.clear();
    Log::Error(fault_);
    return false;
  }
  if (!made_.empty()) Log::Debug("store: made " + made_.string() + " for the data");
  if (::access(directory_.c_str(), W_OK | X_OK) != 0) {
    fault_ = "store: data directory " + directory_.string() +
             " cannot be written: " + std::strerror(errno);
    Log::Error(fault_);
    return false;
  }

  const std::filesystem::path file = FilePath();
  FileReader::Result read = FileReader::Read(file, JsonReader::kStoreBytes);
  if (read.fault == FileReader::Fault::Missing) {
    // A dangling link or a link loop is not a first start: something is there.
    if (!std::filesystem::is_symlink(file, ec)) return true;
    read.fault = FileReader::Fault::Unreadable;
  }
  if (read.fault == FileReader::Fault::Unreadable || read.fault == FileReader::Fault::NotRegular) {
    fault_ = "store: " + read.error + "; the saved progress there is left as it is";
    Log::Error(fault_);
    return false;
  }

  std::string why;
  std::optional<nlohmann::json> parsed;
  if (read.text) {
    parsed = JsonReader::Parse(*read.text, file.string(), {JsonReader::kStoreBytes}, &why);
    if (parsed && parsed->is_object()) {
      values_ = std::move(*parsed);
      return true;
    }
    if (parsed) why = file.string() + ": not a JSON object";
  } else {
    why = read.error;
  }
  std::string kept;
  if (!KeepAside(file, kept)) {
    fault_ = "store: " + why + "; it cannot be kept aside (" + kept + "), so it is left as it is";
    Log::Error(fault_);
    return false;
  }
  Log::Error("store: " + why + "; kept as " + kept + " and starting empty");
  return true;
}

bool PersistentStore::KeepAside(const std::filesystem::path& file, std::string& kept) {
  // A hard link takes a name only when it is free (a file or folder of that name is never
  // replaced); the store's own name goes only once the copy is in place.
  for (int n = 0; n < 1000; ++n) {
    std::filesystem::path candidate = file;
    candidate += ".corrupt";
    if (n > 0) candidate += "." + std::to_string(n);
    if (::link(file.c_str(), candidate.c_str()) == 0) {
      ::unlink(file.c_str());
      SyncDirectory(directory_);
      kept = candidate.string();
      return true;
    }
    if (errno != EEXIST) {
      kept = candidate.string() + ": " + std::strerror(errno);
      return false;
    }
  }
  kept = "every kept-aside name is taken";
  return false;
}

bool PersistentStore::HasKey(std::string_view key) const {
  return values_.contains(key);
}

std::optional<std::string> PersistentStore::GetString(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::int32_t> PersistentStore::GetInt(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end() || !it->is_number_integer()) return std::nullopt;
  // Read at full width and checked: a conversion straight to 32 bits would take 2^32 + 1 for 1.
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return std::nullopt;
    return static_cast<std::int32_t>(value);
  }
  const auto value = it->get<std::int64_t>();
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<std::string> PersistentStore::GetRaw(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  return it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PersistentStore::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
}

void PersistentStore::SetInt(std::string_view key, std::int32_t value) {
  values_[std::string(key)] = value;
}

void PersistentStore::DeleteKey(std::string_view key) {
  values_.erase(std::string(key));
}

void PersistentStore::DeleteAll() {
  values_ = nlohmann::json::object();
}

bool PersistentStore::Save() {
  if (!fault_.empty()) {
    Log::Error("store: unusable, nothing saved (" + fault_ + ")");
    return false;
  }
  if (directory_.empty()) {
    Log::Error("store: no data directory set; nothing saved");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(directory_, ec);
  const std::filesystem::path file = FilePath();
  std::filesystem::path temp = file;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    diskFull_ = errno == ENOSPC || errno == EDQUOT;
    Log::Error("store: cannot write " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  const std::string text =
      values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  const int savedErrno = errno;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
    const int why = written ? errno : savedErrno;
    diskFull_ = why == ENOSPC || why == EDQUOT;
    Log::Error("store: cannot save " + file.string() + ": " + std::strerror(why));
    ::unlink(temp.c_str());
    return false;
  }
  SyncDirectory(directory_);
  diskFull_ = false;
  return true;
}

}  // namespace tobbel
