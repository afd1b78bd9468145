#pragma once

#include <string>
#include <vector>

namespace tobbel::server {

// The schema, as the steps that build it one version after the other. Both databases walk the
// same steps; only the spelling of an auto-numbered key differs. A step, once released, is never
// changed: a new need is a new step at the end.
class Migrations {
 public:
  enum class Dialect { kSqlite, kPostgres };

  // Step i brings the schema from version i to version i + 1; each is a list of statements.
  [[nodiscard]] static std::vector<std::vector<std::string>> Steps(Dialect dialect);
  [[nodiscard]] static int Latest() { return static_cast<int>(Steps(Dialect::kSqlite).size()); }

  // Kept in a table of its own, so that a store knows where it stands.
  static constexpr const char* kVersionTable =
      "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
};

}  // namespace tobbel::server
