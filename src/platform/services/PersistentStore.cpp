#include "platform/services/PersistentStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/device/Log.h"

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

}  // namespace

PersistentStore& PersistentStore::Shared() {
  static PersistentStore store;
  return store;
}

void PersistentStore::Open(std::filesystem::path directory) {
  directory_ = std::move(directory);
  values_ = nlohmann::json::object();
  if (directory_.empty()) return;  // no data directory: a store in memory only
  const std::filesystem::path file = FilePath();
  std::ifstream in(file, std::ios::binary);
  if (!in) return;  // a first start: nothing stored yet
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
  if (parsed.is_object()) {
    values_ = std::move(parsed);
    return;
  }
  std::filesystem::path kept = file;
  kept += ".corrupt";
  std::error_code ec;
  std::filesystem::rename(file, kept, ec);
  Log::Error("store: " + file.string() + " is not a JSON object; kept as " + kept.string() +
             " and starting empty");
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
  return it->get<std::int32_t>();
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
    Log::Error("store: cannot write " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  const std::string text = values_.dump(2) + "\n";
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  const int savedErrno = errno;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
    Log::Error("store: cannot save " + file.string() + ": " +
               std::strerror(written ? errno : savedErrno));
    ::unlink(temp.c_str());
    return false;
  }
  SyncDirectory(directory_);
  return true;
}

}  // namespace tobbel
