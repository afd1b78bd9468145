/*
 * Stores devices, records and settings in PostgreSQL over a shared pool of connections. The
 * constructor opens the first connection, brings the schema up to date and prepares the
 * statements. After that a method hands its work to Call, which leases a connection, runs the work
 * in a transaction and tries once more when the connection turns out broken. The idle list and the
 * count of live connections are shared between threads and guarded by one mutex; live_ counts
 * leased and idle connections as well as those still being opened.
 */
#include "PostgresStore.h"

#include <pqxx/pqxx>
#include <stdexcept>

#include "Migrations.h"

namespace tobbel::server {

// One connection taken from the pool for the length of one call, given back however it ends.
// The pool holds at most kConnections; a missing one is opened when it is needed, so whatever
// broke before (the database restarted, or was away a while) is replaced on the next call.
class PostgresStore::Lease {
 public:
  // Blocks while all kConnections are leased out. An idle connection is preferred; a new one is
  // opened only when none is idle and the count leaves room.
  explicit Lease(PostgresStore& store) : store_(store) {
    std::unique_lock lock(store.mutex_);
    store.returned_.wait(lock, [&] { return !store.idle_.empty() || store.live_ < kConnections; });
    if (!store.idle_.empty()) {
      connection_ = std::move(store.idle_.back());
      store.idle_.pop_back();
      return;
    }
    // The place is counted before the lock is released, so other threads cannot go over the limit
    // while this one is still connecting. Connecting happens without the lock because it can take
    // seconds, and returning leases must not wait for it.
    ++store.live_;
    lock.unlock();
    try {
      connection_ = store.Open();
    } catch (...) {
      // A destructor does not run for an object whose constructor threw, so the place is given
      // back here. With connection_ still null, Give just lowers live_ and wakes waiters.
      Give();
      throw;
    }
  }
  ~Lease() { Give(); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  pqxx::connection& operator*() { return *connection_; }

  // The connection was found broken: it goes, and so do the idle ones, which a restart of the
  // database broke as well; the next call opens new ones.
  void Broken() {
    // This lease's own place stays counted until the destructor's Give. With 4 live and 3 of them
    // idle, live_ drops to 1 here and to 0 when the lease ends.
    connection_.reset();
    std::lock_guard lock(store_.mutex_);
    store_.live_ -= static_cast<int>(store_.idle_.size());
    store_.idle_.clear();
  }

 private:
  // An open connection returns to the idle list and stays counted in live_; a closed or missing
  // one gives up its place. Either way a waiting constructor can go on, so waiters are woken in
  // both cases.
  void Give() {
    {
      std::lock_guard lock(store_.mutex_);
      if (connection_ && connection_->is_open())
        store_.idle_.push_back(std::move(connection_));
      else
        --store_.live_;
      connection_.reset();
    }
    store_.returned_.notify_all();
  }

  PostgresStore& store_;
  std::unique_ptr<pqxx::connection> connection_;
};

namespace {

// Turns a libpqxx failure into a std::runtime_error that names the operation, so callers need not
// know libpqxx's exception types.
template <typename Call>
auto Guarded(const char* what, Call&& call) {
  try {
    return call();
  } catch (const pqxx::failure& error) {
    throw std::runtime_error(std::string("postgresql ") + what + ": " + error.what());
  }
}

// The URL with a bound on connecting: an unreachable database fails a call, not holds it.
std::string WithConnectTimeout(const std::string& url) {
  if (url.find("connect_timeout=") != std::string::npos) return url;
  return url + (url.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=5";
}

// The column order is what DeviceFrom reads by index, so the two change together. MAX gives NULL
// for a device without records; COALESCE makes it '' because reading NULL as a string would throw.
constexpr const char* kDeviceColumns =
    "SELECT d.id, d.mac, d.model, d.given_name, (SELECT COUNT(*) FROM records r WHERE "
    "r.device_id = d.id), COALESCE((SELECT MAX(r.record_time) FROM records r WHERE "
    "r.device_id = d.id), '') FROM devices d";
// Records a batch of EachRecord reads in one call.
constexpr long long kBatch = 5000;

Device DeviceFrom(const pqxx::row& row) {
  return {row[0].as<long long>(),   row[1].as<std::string>(), row[2].as<std::string>(),
          row[3].as<std::string>(), row[4].as<long long>(),   row[5].as<std::string>()};
}

}  // namespace

// Migrate comes before Prepare, since the statements name tables that a new database does not have
// yet. The connection then becomes the pool's first idle one.
PostgresStore::PostgresStore(const std::string& url) : url_(WithConnectTimeout(url)) {
  Guarded("connect", [&] {
    auto connection = std::make_unique<pqxx::connection>(url_);
    Migrate(*connection);
    Prepare(*connection);
    idle_.push_back(std::move(connection));
    ++live_;
    return 0;
  });
}

// Prepared statements belong to one connection, so each new one prepares them again. The schema
// was already migrated by the constructor.
std::unique_ptr<pqxx::connection> PostgresStore::Open() const {
  return Guarded("connect", [&] {
    auto connection = std::make_unique<pqxx::connection>(url_);
    Prepare(*connection);
    return connection;
  });
}

// The work may run twice, so it must keep its effects inside its own transaction and build its
// result afresh. A failure to open a connection is thrown by the lease, outside the try block, and
// is not repeated.
template <typename Work>
auto PostgresStore::Call(const char* what, Work&& work) {
  // A connection found broken before its work was done changed nothing: the work goes again
  // once, on a new connection. A commit whose outcome is unknown (in_doubt_error) is not
  // repeated: it may have landed.
  for (int attempt = 0;; ++attempt) {
    Lease lease(*this);
    try {
      return work(*lease);
    } catch (const pqxx::broken_connection& error) {
      // broken_connection derives from failure, so it has to be caught first. The lease ends with
      // this pass of the loop and frees its place before the next pass takes another.
      lease.Broken();
      if (attempt > 0)
        throw std::runtime_error(std::string("postgresql ") + what + ": " + error.what());
    } catch (const pqxx::failure& error) {
      throw std::runtime_error(std::string("postgresql ") + what + ": " + error.what());
    }
  }
}

PostgresStore::~PostgresStore() = default;

void PostgresStore::Migrate(pqxx::connection& connection) {
  // One transaction covers all steps and the version number. PostgreSQL rolls back table changes
  // too, so a failing step leaves the schema as it was.
  pqxx::work work(connection);
  // Two servers starting on one database take turns.
  work.exec("SELECT pg_advisory_xact_lock(25608)");
  // The version is read after the lock is held, so a second server sees what the first one
  // committed and does not run the same steps again.
  work.exec(Migrations::kVersionTable);
  const pqxx::result current = work.exec("SELECT version FROM schema_version");
  const long long version = current.empty() ? 0 : current[0][0].as<long long>();
  const auto steps = Migrations::Steps(Migrations::Dialect::kPostgres);
  if (version > static_cast<long long>(steps.size()))
    throw std::runtime_error("the database's schema (version " + std::to_string(version) +
                             ") is newer than this server's; update tobbel-server");
  // Steps already applied are skipped: a new database starts at index 0, while version 1 of 2 runs
  // steps[1] alone.
  for (auto i = static_cast<std::size_t>(version); i < steps.size(); ++i)
    for (const auto& sql : steps[i])
      work.exec(sql);
  // Deleting before inserting keeps a single row, whether or not the table had one.
  work.exec("DELETE FROM schema_version");
  work.exec("INSERT INTO schema_version (version) VALUES (" + std::to_string(steps.size()) + ")");
  work.commit();
}

void PostgresStore::Prepare(pqxx::connection& connection) {
  // Returns the id for a new and for a known mac alike; DO NOTHING would return no row for a known
  // one. An empty model leaves the stored model in place.
  connection.prepare("device",
                     "INSERT INTO devices (mac, model) VALUES ($1, $2) ON CONFLICT (mac) DO UPDATE "
                     "SET model = CASE WHEN excluded.model <> '' THEN excluded.model ELSE "
                     "devices.model END RETURNING id");
  connection.prepare("record",
                     "INSERT INTO records (device_id, received_at, log_type, event_id, module, "
                     "info, record_time, run_stamp, body) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, "
                     "$9)");
  connection.prepare("devices", std::string(kDeviceColumns) + " ORDER BY d.id");
  connection.prepare("device_page",
                     std::string(kDeviceColumns) + " ORDER BY d.id LIMIT $1 OFFSET $2");
  connection.prepare("device_count", "SELECT COUNT(*) FROM devices");
  // Continues after the last id seen rather than at an offset, so later batches need not step over
  // earlier rows.
  connection.prepare("record_batch",
                     "SELECT id, event_id, module, info, record_time, run_stamp FROM records "
                     "WHERE device_id = $1 AND id > $2 ORDER BY id LIMIT $3");
  connection.prepare("find_device", std::string(kDeviceColumns) + " WHERE d.id = $1");
  connection.prepare("device_records",
                     "SELECT id, event_id, module, info, record_time, run_stamp, body FROM records "
                     "WHERE device_id = $1 ORDER BY id");
  connection.prepare("name_device", "UPDATE devices SET given_name = $1 WHERE id = $2");
  connection.prepare("delete_records", "DELETE FROM records WHERE device_id = $1");
  connection.prepare("delete_device", "DELETE FROM devices WHERE id = $1");
  connection.prepare("setting", "SELECT value FROM settings WHERE name = $1");
  connection.prepare("put_setting",
                     "INSERT INTO settings (name, value) VALUES ($1, $2) ON CONFLICT (name) DO "
                     "UPDATE SET value = excluded.value");
  connection.prepare("schema_version", "SELECT version FROM schema_version");
}

// The device and its record are committed together, so a failed record insert does not leave a new
// device behind.
void PostgresStore::Add(const Record& record, const std::string& receivedAt) {
  Call("add", [&](pqxx::connection& connection) {
    pqxx::work work(connection);
    const pqxx::result device =
        work.exec_prepared("device", record.Member("mac"), record.Member("deviceModle"));
    work.exec_prepared("record", device[0][0].as<long long>(), receivedAt,
                       record.Member("log_type"), record.Member("eventId"), record.Member("module"),
                       record.Member("info"), record.Member("time"), record.Member("timestamp"),
                       record.body);
    // With synchronous_commit on (PostgreSQL's default) the commit is on disk when it returns.
    work.commit();
    return 0;
  });
}

std::vector<Device> PostgresStore::Devices() {
  return Call("devices", [&](pqxx::connection& connection) {
    pqxx::read_transaction work(connection);
    std::vector<Device> devices;
    for (const auto& row : work.exec_prepared("devices"))
      devices.push_back(DeviceFrom(row));
    return devices;
  });
}

std::vector<Device> PostgresStore::DevicePage(long long offset, long long limit) {
  return Call("devices", [&](pqxx::connection& connection) {
    pqxx::read_transaction work(connection);
    std::vector<Device> devices;
    // The statement takes the limit first and the offset second, the reverse of this method's
    // parameters.
    for (const auto& row : work.exec_prepared("device_page", limit, offset))
      devices.push_back(DeviceFrom(row));
    return devices;
  });
}

long long PostgresStore::DeviceCount() {
  return Call("devices", [&](pqxx::connection& connection) {
    pqxx::read_transaction work(connection);
    return work.exec_prepared("device_count")[0][0].as<long long>();
  });
}

// Reads in batches, so memory holds at most kBatch records and no connection is leased while the
// callback runs. The callback stays outside Call: inside, a repeated attempt could hand it the
// same record twice. The body is not fetched and arrives empty.
void PostgresStore::EachRecord(long long id, const std::function<void(const StoredRecord&)>& each) {
  std::vector<StoredRecord> batch;
  for (long long after = 0;;) {
    batch = Call("records", [&](pqxx::connection& connection) {
      pqxx::read_transaction work(connection);
      std::vector<StoredRecord> rows;
      for (const auto& row : work.exec_prepared("record_batch", id, after, kBatch))
        rows.push_back({row[0].as<long long>(), row[1].as<std::string>(), row[2].as<std::string>(),
                        row[3].as<std::string>(), row[4].as<std::string>(),
                        row[5].as<std::string>(), ""});
      return rows;
    });
    for (const StoredRecord& record : batch)
      each(record);
    // A short batch is the last: 12000 records come as 5000, 5000 and 2000. Exactly 5000 take one
    // more, empty read. Past this line the batch is full, so back() is valid.
    if (static_cast<long long>(batch.size()) < kBatch) return;
    after = batch.back().id;
  }
}

std::optional<Device> PostgresStore::FindDevice(long long id) {
  return Call("device", [&](pqxx::connection& connection) -> std::optional<Device> {
    pqxx::read_transaction work(connection);
    const pqxx::result rows = work.exec_prepared("find_device", id);
    if (rows.empty()) return std::nullopt;
    return DeviceFrom(rows[0]);
  });
}

// Loads all of the device's records with their bodies at once; EachRecord is the way to walk many
// without them.
std::vector<StoredRecord> PostgresStore::DeviceRecords(long long id) {
  return Call("records", [&](pqxx::connection& connection) {
    pqxx::read_transaction work(connection);
    std::vector<StoredRecord> records;
    for (const auto& row : work.exec_prepared("device_records", id))
      records.push_back({row[0].as<long long>(), row[1].as<std::string>(), row[2].as<std::string>(),
                         row[3].as<std::string>(), row[4].as<std::string>(),
                         row[5].as<std::string>(), row[6].as<std::string>()});
    return records;
  });
}

bool PostgresStore::NameDevice(long long id, const std::string& name) {
  return Call("name", [&](pqxx::connection& connection) {
    pqxx::work work(connection);
    const pqxx::result result = work.exec_prepared("name_device", name, id);
    work.commit();
    // PostgreSQL counts matched rows, so giving a device the name it already has is still true;
    // false means no such id.
    return result.affected_rows() > 0;
  });
}

bool PostgresStore::DeleteDevice(long long id) {
  return Call("delete", [&](pqxx::connection& connection) {
    pqxx::work work(connection);
    // Records go first, because their foreign key has no cascade and would block deleting the
    // device. The result tells whether the device existed, not whether it had records.
    work.exec_prepared("delete_records", id);
    const pqxx::result result = work.exec_prepared("delete_device", id);
    work.commit();
    return result.affected_rows() > 0;
  });
}

std::optional<std::string> PostgresStore::Setting(const std::string& name) {
  return Call("setting", [&](pqxx::connection& connection) -> std::optional<std::string> {
    pqxx::read_transaction work(connection);
    const pqxx::result rows = work.exec_prepared("setting", name);
    // A setting never stored gives nullopt, which differs from one stored as an empty string.
    if (rows.empty()) return std::nullopt;
    return rows[0][0].as<std::string>();
  });
}

void PostgresStore::PutSetting(const std::string& name, const std::string& value) {
  Call("setting", [&](pqxx::connection& connection) {
    pqxx::work work(connection);
    work.exec_prepared("put_setting", name, value);
    work.commit();
    return 0;
  });
}

int PostgresStore::SchemaVersion() {
  return Call("schema", [&](pqxx::connection& connection) {
    pqxx::read_transaction work(connection);
    const pqxx::result rows = work.exec_prepared("schema_version");
    // An empty version table counts as version 0, as it does in Migrate.
    return rows.empty() ? 0 : rows[0][0].as<int>();
  });
}

}  // namespace tobbel::server
