/*
 * Stores devices, their records and the server's settings in one SQLite file over a single
 * connection. The constructor opens the file, sets the connection up and brings the schema to the
 * current version, so the other methods can rely on the tables. The methods that read or write
 * data take mutex_ and then run Statement objects, while Execute and Fail take no lock and count
 * on the caller. Writes that span several statements run in a transaction that is rolled back on
 * an exception. Failed SQLite calls reach the caller as std::runtime_error.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "Migrations.h"

namespace tobbel::server {

namespace {
// How long a statement waits for another server's write before it fails.
constexpr int kBusyMilliseconds = 5000;
}  // namespace

// One prepared statement, its values bound by position; reset for the next use on destruction.
class SqliteStore::Statement {
 public:
  // sqlite3_prepare_v2 compiles only the first statement of the text, so each Statement, and each
  // call of Execute, runs one SQL statement.
  Statement(const SqliteStore& store, const char* sql) : store_(store), sql_(sql) {
    if (sqlite3_prepare_v2(store.db_, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      store.Fail("prepare of " + Start());
  }
  // Each object compiles its own SQL and frees it here, which also ends a read that was not
  // stepped to its end.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Fills the next placeholder; they count from 1, so the calls must follow the order of the
  // question marks. SQLITE_TRANSIENT has SQLite copy the text, so a temporary may be passed.
  Statement& Bind(const std::string& text) {
    if (sqlite3_bind_text(stmt_, ++bound_, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
      store_.Fail("bind");
    return *this;
  }
  Statement& Bind(long long value) {
    if (sqlite3_bind_int64(stmt_, ++bound_, value) != SQLITE_OK) store_.Fail("bind");
    return *this;
  }
  // True while a row is there to read.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) store_.Fail("step of " + Start());
    return false;
  }
  [[nodiscard]] long long Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  [[nodiscard]] std::string Text(int column) const {
    // Columns count from 0, unlike the placeholders. The text is fetched before its size, so the
    // size is that of the UTF-8 form, and a NULL column gives an empty string.
    const auto* text = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
  }

 private:
  // The statement's first words, to say which failed.
  [[nodiscard]] std::string Start() const {
    const std::string_view sql(sql_);
    return "\"" + std::string(sql.substr(0, std::min<std::size_t>(sql.size(), 24))) + "\"";
  }

  const SqliteStore& store_;
  const char* sql_;
  sqlite3_stmt* stmt_ = nullptr;
  int bound_ = 0;
};

SqliteStore::SqliteStore(const std::string& path) : path_(path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw std::runtime_error("cannot make " + folder.string() + ": " + error.message());
  }
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // A failed open may still leave a handle, which holds the message and must be closed; the
    // message is copied first because closing frees it.
    const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + path + ": " + reason);
  }
  try {
    // Before any statement: a second server starting on the same file waits its turn instead
    // of failing with "database is locked".
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    // Write-ahead: the page reads while a record is written. FULL: a commit is on disk when it
    // returns, which is what an answer of 200 promises.
    // The switch to write-ahead takes the file alone and, when another server holds it, fails
    // at once without asking the busy handler: tried again for as long as the handler waits.
    for (int tries = 0;; ++tries) {
      const int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) break;
      // 5000 / 10 = 500 tries with 10 ms between them make about 5 seconds; an error other than
      // busy is thrown at once.
      if (rc != SQLITE_BUSY || tries >= kBusyMilliseconds / 10) Fail("PRAGMA journal_mode=WAL");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Execute("PRAGMA synchronous=FULL");
    Execute("PRAGMA foreign_keys=ON");
    Migrate();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the handle is closed
    // here.
    sqlite3_close(db_);
    throw;
  }
}

SqliteStore::~SqliteStore() {
  sqlite3_close(db_);
}

// The message is the connection's latest error, so Fail has to come right after the call that
// failed.
void SqliteStore::Fail(const std::string& what) const {
  throw std::runtime_error("sqlite " + what + " on " + path_ + ": " + sqlite3_errmsg(db_));
}

void SqliteStore::Execute(const std::string& sql) {
  Statement statement(*this, sql.c_str());
  while (statement.Step()) {
  }
}

void SqliteStore::Migrate() {
  std::lock_guard lock(mutex_);
  // IMMEDIATE: two servers started on the same file do not both migrate.
  Execute("BEGIN IMMEDIATE");
  try {
    Execute(Migrations::kVersionTable);
    long long version = 0;
    {
      // The read ends with this block, before the steps change the schema. A new table has no row,
      // which leaves version at 0.
      Statement read(*this, "SELECT version FROM schema_version");
      if (read.Step()) version = read.Int(0);
    }
    const auto steps = Migrations::Steps(Migrations::Dialect::kSqlite);
    if (version > static_cast<long long>(steps.size()))
      throw std::runtime_error("the database's schema (version " + std::to_string(version) +
                               ") is newer than this server's; update tobbel-server");
    // The version is the number of steps already applied: with version 1 and 3 steps, steps[1] and
    // steps[2] run and 3 is written back.
    for (auto i = static_cast<std::size_t>(version); i < steps.size(); ++i)
      for (const auto& sql : steps[i])
        Execute(sql);
    Execute("DELETE FROM schema_version");
    Statement write(*this, "INSERT INTO schema_version (version) VALUES (?)");
    write.Bind(static_cast<long long>(steps.size())).Step();
    Execute("COMMIT");
  } catch (...) {
    // Uses sqlite3_exec, not Execute, so that a failing rollback cannot throw and hide the first
    // error.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

int SqliteStore::SchemaVersion() {
  std::lock_guard lock(mutex_);
  Statement read(*this, "SELECT version FROM schema_version");
  return read.Step() ? static_cast<int>(read.Int(0)) : 0;
}

void SqliteStore::Add(const Record& record, const std::string& receivedAt) {
  std::lock_guard lock(mutex_);
  Execute("BEGIN IMMEDIATE");
  try {
    long long device = 0;
    {
      // An empty model keeps the one already stored. RETURNING id gives the device's id whether
      // the row is new or old. The block ends this statement, still on its row, before COMMIT,
      // which SQLite refuses while a write statement is in progress.
      Statement upsert(*this,
                       "INSERT INTO devices (mac, model) VALUES (?, ?) ON CONFLICT (mac) DO UPDATE "
                       "SET model = CASE WHEN excluded.model <> '' THEN excluded.model ELSE "
                       "devices.model END RETURNING id");
      upsert.Bind(record.Member("mac")).Bind(record.Member("deviceModle"));
      if (!upsert.Step()) Fail("device");
      device = upsert.Int(0);
    }
    Statement insert(*this,
                     "INSERT INTO records (device_id, received_at, log_type, event_id, module, "
                     "info, record_time, run_stamp, body) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The order must match the column list, as binding goes by position alone: the members time
    // and timestamp land in record_time and run_stamp.
    insert.Bind(device)
        .Bind(receivedAt)
        .Bind(record.Member("log_type"))
        .Bind(record.Member("eventId"))
        .Bind(record.Member("module"))
        .Bind(record.Member("info"))
        .Bind(record.Member("time"))
        .Bind(record.Member("timestamp"))
        .Bind(record.body)
        .Step();
    Execute("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

namespace {
// DeviceFrom reads these six columns by position, so both change together. The text ends after
// FROM so that callers can add their own WHERE or ORDER BY. A device without records gets the
// count 0 and an empty time.
constexpr const char* kDeviceColumns =
    "SELECT d.id, d.mac, d.model, d.given_name, (SELECT COUNT(*) FROM records r WHERE "
    "r.device_id = d.id), COALESCE((SELECT MAX(r.record_time) FROM records r WHERE "
    "r.device_id = d.id), '') FROM devices d";
// Records a batch of EachRecord reads under the lock.
constexpr long long kBatch = 5000;
}  // namespace

Device SqliteStore::DeviceFrom(const Statement& read) {
  return {read.Int(0), read.Text(1), read.Text(2), read.Text(3), read.Int(4), read.Text(5)};
}

std::vector<Device> SqliteStore::Devices() {
  std::lock_guard lock(mutex_);
  Statement read(*this, (std::string(kDeviceColumns) + " ORDER BY d.id").c_str());
  std::vector<Device> devices;
  while (read.Step())
    devices.push_back(DeviceFrom(read));
  return devices;
}

std::vector<Device> SqliteStore::DevicePage(long long offset, long long limit) {
  std::lock_guard lock(mutex_);
  Statement read(*this, (std::string(kDeviceColumns) + " ORDER BY d.id LIMIT ? OFFSET ?").c_str());
  // Bound in the order of the SQL, limit first, the reverse of the parameters.
  read.Bind(limit).Bind(offset);
  std::vector<Device> devices;
  while (read.Step())
    devices.push_back(DeviceFrom(read));
  return devices;
}

long long SqliteStore::DeviceCount() {
  std::lock_guard lock(mutex_);
  Statement read(*this, "SELECT COUNT(*) FROM devices");
  return read.Step() ? read.Int(0) : 0;
}

std::optional<Device> SqliteStore::FindDevice(long long id) {
  std::lock_guard lock(mutex_);
  Statement read(*this, (std::string(kDeviceColumns) + " WHERE d.id = ?").c_str());
  read.Bind(id);
  if (!read.Step()) return std::nullopt;
  return DeviceFrom(read);
}

std::vector<StoredRecord> SqliteStore::DeviceRecords(long long id) {
  std::lock_guard lock(mutex_);
  Statement read(*this,
                 "SELECT id, event_id, module, info, record_time, run_stamp, body FROM records "
                 "WHERE device_id = ? ORDER BY id");
  read.Bind(id);
  std::vector<StoredRecord> records;
  while (read.Step())
    records.push_back({read.Int(0), read.Text(1), read.Text(2), read.Text(3), read.Text(4),
                       read.Text(5), read.Text(6)});
  return records;
}

// Calls each with the lock released, so other requests get in between batches and the callback may
// use the store itself. Continuing after the last id, not at an offset, neither skips nor repeats
// records when rows are deleted meanwhile. The body is not read and stays empty. With 12000
// records the batches hold 5000, 5000 and 2000, and the short one ends the loop; with exactly
// 5000, a second, empty batch does.
void SqliteStore::EachRecord(long long id, const std::function<void(const StoredRecord&)>& each) {
  std::vector<StoredRecord> batch;
  for (long long after = 0;;) {
    batch.clear();
    {
      std::lock_guard lock(mutex_);
      Statement read(*this,
                     "SELECT id, event_id, module, info, record_time, run_stamp FROM records "
                     "WHERE device_id = ? AND id > ? ORDER BY id LIMIT ?");
      read.Bind(id).Bind(after).Bind(kBatch);
      while (read.Step())
        batch.push_back({read.Int(0), read.Text(1), read.Text(2), read.Text(3), read.Text(4),
                         read.Text(5), ""});
    }
    for (const StoredRecord& record : batch)
      each(record);
    if (static_cast<long long>(batch.size()) < kBatch) return;
    after = batch.back().id;
  }
}

bool SqliteStore::NameDevice(long long id, const std::string& name) {
  std::lock_guard lock(mutex_);
  Statement write(*this, "UPDATE devices SET given_name = ? WHERE id = ?");
  write.Bind(name).Bind(id).Step();
  // Counts rows matched, so giving the same name again is still true. The count belongs to the
  // connection, so it is read before the lock is let go.
  return sqlite3_changes(db_) > 0;
}

bool SqliteStore::DeleteDevice(long long id) {
  std::lock_guard lock(mutex_);
  Execute("BEGIN IMMEDIATE");
  try {
    // Records go first, so rows that refer to the device are gone before the device is.
    // sqlite3_changes below reports only the latest delete, the one on devices.
    Statement records(*this, "DELETE FROM records WHERE device_id = ?");
    records.Bind(id).Step();
    Statement device(*this, "DELETE FROM devices WHERE id = ?");
    device.Bind(id).Step();
    const bool gone = sqlite3_changes(db_) > 0;
    Execute("COMMIT");
    return gone;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::optional<std::string> SqliteStore::Setting(const std::string& name) {
  std::lock_guard lock(mutex_);
  Statement read(*this, "SELECT value FROM settings WHERE name = ?");
  read.Bind(name);
  // No row gives nullopt, which a caller can tell from a stored empty value.
  if (!read.Step()) return std::nullopt;
  return read.Text(0);
}

void SqliteStore::PutSetting(const std::string& name, const std::string& value) {
  std::lock_guard lock(mutex_);
  Statement write(*this,
                  "INSERT INTO settings (name, value) VALUES (?, ?) ON CONFLICT (name) DO UPDATE "
                  "SET value = excluded.value");
  write.Bind(name).Bind(value).Step();
}

}  // namespace tobbel::server
