#pragma once

#include <string>

namespace tobbel::test {

// A SQLite store filled fast, in one transaction, for the page at a school's scale: `devices`
// devices of `each` records, and one more device of `heavy` records spread over `heavyDays`
// days. Records are the game's (starts, moves, wins) with dates of their own.
class BulkStore {
 public:
  // Makes tobbel.sqlite in dataDir; the id of the heavy device.
  static long long Fill(const std::string& dataDir, int devices, int each, int heavy,
                        int heavyDays);
};

}  // namespace tobbel::test
