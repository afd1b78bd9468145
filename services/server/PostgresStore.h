#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <pqxx/connection>
#include <string>
#include <vector>

#include "RecordStore.h"

namespace tobbel::server {

// The store of a school's server: PostgreSQL, reached by a connection URL. A few connections,
// each with the statements prepared once, are shared by the request threads; one that broke is
// replaced on the next call, so the store works again as soon as the database does.
class PostgresStore final : public RecordStore {
 public:
  static constexpr int kConnections = 8;

  // Connects and brings the schema up to date; throws std::runtime_error when it cannot.
  explicit PostgresStore(const std::string& url);
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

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
  class Lease;
  // A new connection with the statements prepared; throws std::runtime_error.
  [[nodiscard]] std::unique_ptr<pqxx::connection> Open() const;
  template <typename Work>
  auto Call(const char* what, Work&& work);
  void Migrate(pqxx::connection& connection);
  static void Prepare(pqxx::connection& connection);

  const std::string url_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
  int live_ = 0;  // connections in the pool or lent out
};

}  // namespace tobbel::server
