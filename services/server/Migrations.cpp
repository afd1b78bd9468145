/*
 * Builds the schema's SQL for one dialect by splicing its key and reference types into shared
 * statements. A step's position in the list is its version, so a store at version 1 still has to
 * run the second step only.
 */
#include "Migrations.h"

namespace tobbel::server {

std::vector<std::vector<std::string>> Migrations::Steps(Dialect dialect) {
  const std::string key = dialect == Dialect::kSqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                                      : "BIGINT GENERATED ALWAYS AS IDENTITY "
                                                        "PRIMARY KEY";
  // A foreign key column has the integer type of the key it points to, so this must change
  // together with the key's type above.
  const std::string reference = dialect == Dialect::kSqlite ? "INTEGER" : "BIGINT";
  // Within a step the order counts too: records refers to devices, so devices is created first.
  return {
      // 1: devices, their records, and the server's settings (the password's hash).
      {
          "CREATE TABLE devices (id " + key +
              ", mac TEXT NOT NULL UNIQUE, model TEXT NOT NULL DEFAULT '',"
              " given_name TEXT NOT NULL DEFAULT '')",
          "CREATE TABLE records (id " + key + ", device_id " + reference +
              " NOT NULL REFERENCES devices(id), received_at TEXT NOT NULL,"
              " log_type TEXT NOT NULL, event_id TEXT NOT NULL, module TEXT NOT NULL,"
              " info TEXT NOT NULL, record_time TEXT NOT NULL, run_stamp TEXT NOT NULL,"
              " body TEXT NOT NULL)",
          "CREATE INDEX records_by_device ON records (device_id, id)",
          "CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
      },
      // 2: a device's last day read from the index, not from all its records.
      {
          "CREATE INDEX records_by_device_time ON records (device_id, record_time)",
      },
  };
}

}  // namespace tobbel::server
