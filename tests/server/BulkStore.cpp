/*
 * Fills a test database with devices and their event records. OpenStore first creates the tables
 * in the data directory, then the rows go in through SQLite directly, with two prepared statements
 * inside one transaction. The last device gets the heavy load, and its row id is handed back.
 */
#include "BulkStore.h"

#include <sqlite3.h>

#include <stdexcept>

#include "DeviceProgress.h"
#include "RecordStore.h"

namespace tobbel::test {

namespace {

void Check(sqlite3* db, int rc) {
  // A finished insert reports SQLITE_DONE, not SQLITE_OK, so both count as success.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string("bulk store: ") + sqlite3_errmsg(db));
}

}  // namespace

long long BulkStore::Fill(const std::string& dataDir, int devices, int each, int heavy,
                          int heavyDays) {
  (void)server::OpenStore("", dataDir);  // the schema
  sqlite3* db = nullptr;
  Check(db, sqlite3_open((dataDir + "/tobbel.sqlite").c_str(), &db));
  // Without this each insert would be a transaction of its own, with its own wait for the disk.
  Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
  sqlite3_stmt* device = nullptr;
  sqlite3_stmt* record = nullptr;
  Check(db, sqlite3_prepare_v2(db, "INSERT INTO devices (mac, model) VALUES (?, 'Box')", -1,
                               &device, nullptr));
  Check(db, sqlite3_prepare_v2(db,
                               "INSERT INTO records (device_id, received_at, log_type, event_id, "
                               "module, info, record_time, run_stamp, body) VALUES (?, '', "
                               "'event', ?, '000001', ?, ?, ?, '{}')",
                               -1, &record, nullptr));
  const long long base = server::DeviceProgress::SecondsOf("2026-01-01 08:00:00").value() / 86400;
  const auto add = [&](long long id, int n, int days) {
    for (int i = 0; i < n; ++i) {
      const int kind = i % 10;
      const char* event = kind == 0   ? "LOGE_GAME_START_ROUND"
                          : kind == 9 ? "LOGE_GAME_OVER_WIN"
                                      : "LOGE_ACTION";
      // Integer division spreads the records evenly over the days: with n 1000 and days 3, record
      // 333 falls on day 0 and 334 on day 1. Minutes run from 10 to 59, so they have two digits,
      // then start again.
      const std::string time = server::DeviceProgress::DateOf(base + (i * days / n)) +
                               " 08:" + std::to_string(10 + i % 50) + ":00";
      const std::string run = std::to_string(i / 500);
      sqlite3_bind_int64(record, 1, id);
      sqlite3_bind_text(record, 2, event, -1, SQLITE_STATIC);
      sqlite3_bind_text(record, 3, kind == 9 ? "3_2_40" : "ACTION_UP", -1, SQLITE_STATIC);
      sqlite3_bind_text(record, 4, time.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(record, 5, run.c_str(), -1, SQLITE_TRANSIENT);
      Check(db, sqlite3_step(record));
      sqlite3_reset(record);
    }
  };
  long long heavyId = 0;
  for (int d = 0; d <= devices; ++d) {
    const std::string mac = "DEV" + std::to_string(d);
    sqlite3_bind_text(device, 1, mac.c_str(), -1, SQLITE_TRANSIENT);
    Check(db, sqlite3_step(device));
    sqlite3_reset(device);
    // Read before add, whose own inserts change the last row id.
    const long long id = sqlite3_last_insert_rowid(db);
    if (d == devices) {
      heavyId = id;
      add(id, heavy, heavyDays);
    } else {
      add(id, each, 3);
    }
  }
  // Both statements go before sqlite3_close, which otherwise refuses with SQLITE_BUSY and leaves
  // the database open.
  sqlite3_finalize(device);
  sqlite3_finalize(record);
  Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
  sqlite3_close(db);
  return heavyId;
}

}  // namespace tobbel::test
