#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Record.h"

namespace tobbel::server {

// Where the records, the devices and the server's settings live. Every method may be called
// from any thread. Add returns only once the record is committed to disk; every method throws
// std::runtime_error when the database fails.
class RecordStore {
 public:
  virtual ~RecordStore() = default;

  // Stores the record under the device its "mac" names (made on its first record); a visit
  // record also refreshes the device's model. receivedAt: the server's UTC time of arrival.
  virtual void Add(const Record& record, const std::string& receivedAt) = 0;

  [[nodiscard]] virtual std::vector<Device> Devices() = 0;
  // One page of the devices, in id order.
  [[nodiscard]] virtual std::vector<Device> DevicePage(long long offset, long long limit) = 0;
  [[nodiscard]] virtual long long DeviceCount() = 0;
  [[nodiscard]] virtual std::optional<Device> FindDevice(long long id) = 0;
  // The device's records, oldest first.
  [[nodiscard]] virtual std::vector<StoredRecord> DeviceRecords(long long id) = 0;
  // The same without their bodies, handed over one at a time and read in batches: the memory of
  // a reading stays the same however many there are, and writers wait for a batch at most.
  virtual void EachRecord(long long id, const std::function<void(const StoredRecord&)>& each) = 0;
  // False when there is no such device.
  virtual bool NameDevice(long long id, const std::string& name) = 0;
  // The device and all its records, in one commit; false when there is no such device.
  virtual bool DeleteDevice(long long id) = 0;

  [[nodiscard]] virtual std::optional<std::string> Setting(const std::string& name) = 0;
  virtual void PutSetting(const std::string& name, const std::string& value) = 0;

  // The schema version the database is at after opening.
  [[nodiscard]] virtual int SchemaVersion() = 0;
};

// Opens the store a --database URL names: "postgresql://..." (or "postgres://...") for
// PostgreSQL, "sqlite:PATH" or an empty URL for SQLite (the empty URL: tobbel.sqlite in dataDir).
// Brings the schema up to date. Throws std::runtime_error with a readable reason.
std::unique_ptr<RecordStore> OpenStore(const std::string& url, const std::string& dataDir);

}  // namespace tobbel::server
