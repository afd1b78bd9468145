#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ClockSource.h"
#include "usagelog/LogValue.h"

namespace tobbel {

class DeviceInfo;

// The members of the usage-log records, in the order the server expects them. Every member is
// a JSON string.
class LogRecordBuilder {
 public:
  using Record = nlohmann::ordered_json;

  // "log_type" "visite" and the device and app facts.
  [[nodiscard]] static Record Visit(const DeviceInfo& device);
  // "log_type" "event", then event id, module and info from the first three parameters ("" for
  // those not given; any further ones are ignored).
  [[nodiscard]] static Record Event(const std::vector<LogValue>& para);
  // The members both kinds end with: "mac", "timestamp", "time", "userId".
  static void AppendTail(Record& record, const std::string& mac, const std::string& timestamp,
                         const LocalDateTime& time);
};

}  // namespace tobbel
