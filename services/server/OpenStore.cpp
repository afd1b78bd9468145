/*
 * Chooses the store from the database URL's prefix; an empty URL means a SQLite file in the data
 * directory.
 */
#include <stdexcept>

#include "PostgresStore.h"
#include "RecordStore.h"
#include "SqliteStore.h"

namespace tobbel::server {

std::unique_ptr<RecordStore> OpenStore(const std::string& url, const std::string& dataDir) {
  if (url.empty()) return std::make_unique<SqliteStore>(dataDir + "/tobbel.sqlite");
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return std::make_unique<PostgresStore>(url);
  // The prefix is seven characters long: "sqlite:/srv/a.db" opens "/srv/a.db".
  if (url.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteStore>(url.substr(7));
  throw std::runtime_error("--database: \"" + url +
                           "\" names no store I know (postgresql://… or sqlite:PATH)");
}

}  // namespace tobbel::server
