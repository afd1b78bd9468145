/*
 * Checks a posted body in steps, cheapest first, and returns either the filled record or the first
 * refusal met.
 */
#include "RecordValidator.h"

#include <nlohmann/json.hpp>

namespace tobbel::server {

std::variant<Record, RecordValidator::Refusal> RecordValidator::Check(std::string_view body) {
  // Measured before parsing, so an oversized body costs no parsing work.
  if (body.size() > kMaxBytes) return Refusal{413, "record over 64 KB"};
  // Member order is kept: the stored body reads as the game wrote it.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(body, nullptr, false);
  // With exceptions turned off, a parse error shows up as a discarded value.
  if (json.is_discarded()) return Refusal{400, "record is not JSON"};
  if (!json.is_object()) return Refusal{400, "record is not a JSON object"};
  if (json.empty()) return Refusal{400, "record has no members"};
  Record record;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) return Refusal{400, "member \"" + key + "\" is not a string"};
    record.members.emplace_back(key, value.get<std::string>());
  }
  // dump throws type_error for a string that is not valid UTF-8.
  try {
    record.body = json.dump();
  } catch (const nlohmann::json::type_error&) {
    return Refusal{400, "record is not UTF-8 text"};
  }
  return record;
}

}  // namespace tobbel::server
