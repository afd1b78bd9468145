#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "Record.h"

namespace tobbel::server {

// Takes a posted body apart into a record, or says why it is not one. A record is one flat JSON
// object whose members are all strings, at most kMaxBytes long.
class RecordValidator {
 public:
  static constexpr std::size_t kMaxBytes = 64 * 1024;

  struct Refusal {
    int status;  // 400 for a malformed record, 413 for one over the size cap
    std::string reason;
  };

  [[nodiscard]] static std::variant<Record, Refusal> Check(std::string_view body);
};

}  // namespace tobbel::server
