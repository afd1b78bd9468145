#pragma once

#include <mutex>
#include <string>

#include "RecordStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tobbel::server {

// The store of one computer: a SQLite file in write-ahead mode, every commit synced to disk
// before it returns. One connection serves every thread, one statement at a time: a game's
// records are few, and SQLite writes one at a time anyway.
class SqliteStore final : public RecordStore {
 public:
  // Makes the file (and its folder) when missing and brings the schema up to date.
  explicit SqliteStore(const std::string& path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  void Add(const Record& record, const std::string& receivedAt) override;
  std::vector<Device> Devices() override;
  std::vector<Device> DevicePage(long long offset, long long limit) override;
  long long DeviceCount() override;
  std::optional<Device> FindDevice(long long id) override;
  std::vector<StoredRecord> DeviceRecords(long long id) override;
  void EachRecord(long long id, const std::function<void(const StoredRecord&)>& each) override;
  bool NameDevice(long long id, const std::string& name) override;
  bool DeleteDevice(long long id) override;
  std::optional<std::string> Setting(const std::string& name) override;
  void PutSetting(const std::string& name, const std::string& value) override;
  int SchemaVersion() override;

 private:
  class Statement;
  [[nodiscard]] static Device DeviceFrom(const Statement& read);
  void Execute(const std::string& sql);
  void Migrate();
  [[noreturn]] void Fail(const std::string& what) const;

  const std::string path_;  // named in every failure
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace tobbel::server
