#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tobbel::server {

// One usage record as the game sent it: its string members in the order they came, and the
// members the store keeps in columns of their own.
struct Record {
  std::vector<std::pair<std::string, std::string>> members;
  std::string body;  // the members written again as compact JSON

  // The member's value, or "" when the record has none of that name.
  [[nodiscard]] const std::string& Member(const std::string& key) const;
};

// A record as the progress page reads it back.
struct StoredRecord {
  long long id = 0;
  std::string eventId;  // "eventId", or "visite" for the visit record
  std::string module;
  std::string info;
  std::string time;      // the record's own "time", "yyyy-MM-dd HH:mm:ss"
  std::string runStamp;  // "timestamp": the same for every record of one run of the game
  std::string body;
};

// A device: the game's hardware address names it; an adult may give it a name.
struct Device {
  long long id = 0;
  std::string mac;
  std::string model;
  std::string givenName;
  long long records = 0;
  std::string lastTime;  // the "time" of its latest record ("" when it has none)

  // The given name, else the model and the last four characters of the hardware address.
  [[nodiscard]] std::string DisplayName() const;
};

}  // namespace tobbel::server
