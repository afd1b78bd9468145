#include "PostgresStore.h"

#include <pqxx/pqxx>
#include <stdexcept>

#include "Migrations.h"

namespace tobbel::server {

// One connection taken from the pool for the length of one call, given back however it ends. A
// connection that broke (the database restarted) is replaced by a new one when it is given back;
// when none can be opened the pool shrinks, and an empty pool throws instead of waiting forever.
class PostgresStore::Lease {
 public:
  explicit Lease(PostgresStore& store) : store_(store) {
    std::unique_lock lock(store.mutex_);
    store.returned_.wait(lock, [&] { return !store.idle_.empty() || store.live_ == 0; });
    if (store.idle_.empty()) throw std::runtime_error("postgresql: no connection left");
    connection_ = std::move(store.idle_.back());
    store.idle_.pop_back();
  }
  ~Lease() {
    if (!connection_->is_open()) {
      try {
        connection_ = std::make_unique<pqxx::connection>(store_.url_);
        Prepare(*connection_);
      } catch (const std::exception&) {
        connection_.reset();
      }
    }
    {
      std::lock_guard lock(store_.mutex_);
      if (connection_)
        store_.idle_.push_back(std::move(connection_));
      else
        --store_.live_;
    }
    store_.returned_.notify_all();
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  pqxx::connection& operator*() { return *connection_; }

 private:
  PostgresStore& store_;
  std::unique_ptr<pqxx::connection> connection_;
};

namespace {

template <typename Call>
auto Guarded(const char* what, Call&& call) {
  try {
    return call();
  } catch (const pqxx::failure& error) {
    throw std::runtime_error(std::string("postgresql ") + what + ": " + error.what());
  }
}

constexpr const char* kDeviceColumns =
    "SELECT d.id, d.mac, d.model, d.given_name, (SELECT COUNT(*) FROM records r WHERE "
    "r.device_id = d.id) FROM devices d";

Device DeviceFrom(const pqxx::row& row) {
  return {row[0].as<long long>(), row[1].as<std::string>(), row[2].as<std::string>(),
          row[3].as<std::string>(), row[4].as<long long>()};
}

}  // namespace

PostgresStore::PostgresStore(const std::string& url) : url_(url) {
  Guarded("connect", [&] {
    for (int i = 0; i < kConnections; ++i) {
      auto connection = std::make_unique<pqxx::connection>(url);
      if (i == 0) Migrate(*connection);
      Prepare(*connection);
      idle_.push_back(std::move(connection));
      ++live_;
    }
    return 0;
  });
}

PostgresStore::~PostgresStore() = default;

void PostgresStore::Migrate(pqxx::connection& connection) {
  pqxx::work work(connection);
  // Two servers starting on one database take turns.
  work.exec("SELECT pg_advisory_xact_lock(25608)");
  work.exec(Migrations::kVersionTable);
  const pqxx::result current = work.exec("SELECT version FROM schema_version");
  const long long version = current.empty() ? 0 : current[0][0].as<long long>();
  const auto steps = Migrations::Steps(Migrations::Dialect::kPostgres);
  if (version > static_cast<long long>(steps.size()))
    throw std::runtime_error("the database's schema (version " + std::to_string(version) +
                             ") is newer than this server's; update tobbel-server");
  for (auto i = static_cast<std::size_t>(version); i < steps.size(); ++i)
    for (const auto& sql : steps[i])
      work.exec(sql);
  work.exec("DELETE FROM schema_version");
  work.exec("INSERT INTO schema_version (version) VALUES (" + std::to_string(steps.size()) + ")");
  work.commit();
}

void PostgresStore::Prepare(pqxx::connection& connection) {
  connection.prepare("device",
                     "INSERT INTO devices (mac, model) VALUES ($1, $2) ON CONFLICT (mac) DO UPDATE "
                     "SET model = CASE WHEN excluded.model <> '' THEN excluded.model ELSE "
                     "devices.model END RETURNING id");
  connection.prepare("record",
                     "INSERT INTO records (device_id, received_at, log_type, event_id, module, "
                     "info, record_time, run_stamp, body) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, "
                     "$9)");
  connection.prepare("devices", std::string(kDeviceColumns) + " ORDER BY d.id");
  connection.prepare("find_device", std::string(kDeviceColumns) + " WHERE d.id = $1");
  connection.prepare("device_records",
                     "SELECT id, event_id, module, info, record_time, run_stamp, body FROM records "
                     "WHERE device_id = $1 ORDER BY id");
  connection.prepare("name_device", "UPDATE devices SET given_name = $1 WHERE id = $2");
  connection.prepare("setting", "SELECT value FROM settings WHERE name = $1");
  connection.prepare("put_setting",
                     "INSERT INTO settings (name, value) VALUES ($1, $2) ON CONFLICT (name) DO "
                     "UPDATE SET value = excluded.value");
  connection.prepare("schema_version", "SELECT version FROM schema_version");
}

void PostgresStore::Add(const Record& record, const std::string& receivedAt) {
  // A connection found broken before the commit (the database restarted) changed nothing: the
  // record goes again on the next one, so a restart costs no record. Each pooled connection may
  // be found broken once. A commit whose outcome is unknown is not repeated: it may have landed.
  for (int attempt = 0;; ++attempt) {
    try {
      Lease lease(*this);
      pqxx::work work(*lease);
      const pqxx::result device =
          work.exec_prepared("device", record.Member("mac"), record.Member("deviceModle"));
      work.exec_prepared("record", device[0][0].as<long long>(), receivedAt,
                         record.Member("log_type"), record.Member("eventId"),
                         record.Member("module"), record.Member("info"), record.Member("time"),
                         record.Member("timestamp"), record.body);
      // With synchronous_commit on (PostgreSQL's default) the commit is on disk when it returns.
      work.commit();
      return;
    } catch (const pqxx::broken_connection& error) {
      if (attempt >= kConnections)
        throw std::runtime_error(std::string("postgresql add: ") + error.what());
    } catch (const pqxx::failure& error) {
      // in_doubt_error among them: the commit's outcome is unknown, so it is not repeated.
      throw std::runtime_error(std::string("postgresql add: ") + error.what());
    }
  }
}

std::vector<Device> PostgresStore::Devices() {
  return Guarded("devices", [&] {
    Lease lease(*this);
    pqxx::read_transaction work(*lease);
    std::vector<Device> devices;
    for (const auto& row : work.exec_prepared("devices"))
      devices.push_back(DeviceFrom(row));
    return devices;
  });
}

std::optional<Device> PostgresStore::FindDevice(long long id) {
  return Guarded("device", [&]() -> std::optional<Device> {
    Lease lease(*this);
    pqxx::read_transaction work(*lease);
    const pqxx::result rows = work.exec_prepared("find_device", id);
    if (rows.empty()) return std::nullopt;
    return DeviceFrom(rows[0]);
  });
}

std::vector<StoredRecord> PostgresStore::DeviceRecords(long long id) {
  return Guarded("records", [&] {
    Lease lease(*this);
    pqxx::read_transaction work(*lease);
    std::vector<StoredRecord> records;
    for (const auto& row : work.exec_prepared("device_records", id))
      records.push_back({row[0].as<long long>(), row[1].as<std::string>(), row[2].as<std::string>(),
                         row[3].as<std::string>(), row[4].as<std::string>(),
                         row[5].as<std::string>(), row[6].as<std::string>()});
    return records;
  });
}

bool PostgresStore::NameDevice(long long id, const std::string& name) {
  return Guarded("name", [&] {
    Lease lease(*this);
    pqxx::work work(*lease);
    const pqxx::result result = work.exec_prepared("name_device", name, id);
    work.commit();
    return result.affected_rows() > 0;
  });
}

std::optional<std::string> PostgresStore::Setting(const std::string& name) {
  return Guarded("setting", [&]() -> std::optional<std::string> {
    Lease lease(*this);
    pqxx::read_transaction work(*lease);
    const pqxx::result rows = work.exec_prepared("setting", name);
    if (rows.empty()) return std::nullopt;
    return rows[0][0].as<std::string>();
  });
}

void PostgresStore::PutSetting(const std::string& name, const std::string& value) {
  Guarded("setting", [&] {
    Lease lease(*this);
    pqxx::work work(*lease);
    work.exec_prepared("put_setting", name, value);
    work.commit();
    return 0;
  });
}

int PostgresStore::SchemaVersion() {
  return Guarded("schema", [&] {
    Lease lease(*this);
    pqxx::read_transaction work(*lease);
    const pqxx::result rows = work.exec_prepared("schema_version");
    return rows.empty() ? 0 : rows[0][0].as<int>();
  });
}

}  // namespace tobbel::server
