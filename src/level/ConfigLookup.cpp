/*
 * Chains lookups that may fail at any step: a null from Row can go straight into Column, whose
 * empty text List turns into no parts.
 */
#include "level/ConfigLookup.h"

namespace tobbel {

const DicRow* ConfigLookup::Row(const DataManager& config, std::string_view form,
                                std::string_view key) {
  const auto formIt = config.Data().find(form);
  if (formIt == config.Data().end()) return nullptr;
  const auto rowIt = formIt->second.find(key);
  return rowIt == formIt->second.end() ? nullptr : &rowIt->second;
}

// The view points into the row's own string, so it must not outlive the tables or a change to
// them.
std::string_view ConfigLookup::Column(const DicRow* row, std::string_view column) {
  if (row == nullptr) return {};
  const auto it = row->find(column);
  return it == row->end() ? std::string_view{} : std::string_view{it->second};
}

std::vector<std::string> ConfigLookup::List(std::string_view text, char separator) {
  std::vector<std::string> parts;
  if (text.empty() || text == "0") return parts;
  while (true) {
    const size_t at = text.find(separator);
    // Without a further separator `at` is npos and substr takes the whole rest. Empty parts are
    // kept: "1,,2" split at ',' gives "1", "" and "2".
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

}  // namespace tobbel
