#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/SubManager.h"

namespace tobbel {

// Column key -> value; every value is a string, also where it holds a number.
using DicRow = std::map<std::string, std::string, std::less<>>;
// Row key -> row.
using DicForm = std::map<std::string, DicRow, std::less<>>;
// Form name -> form.
using DicData = std::map<std::string, DicForm, std::less<>>;

// The configuration tables: the shipped text "Data/Config" read once, at first use, and never
// changed. A text that cannot be read keeps the tables empty. Judging the tables is the level
// layer's (ConfigChecker); readers get empty forms and rows, never a throw.
class DataManager : public SubManager<DataManager> {
 public:
  static constexpr std::string_view kConfigPath = "Data/Config";

  // Tables made from given data, for tests and tools; the singleton reads the shipped text.
  explicit DataManager(DicData data) : dicData_(std::move(data)) {}

  // Reads a configuration text: a JSON object of forms, each an object of rows, each an object
  // of string values. nullopt when the text is not JSON or is nested otherwise; `error` then
  // receives one line per fault, each beginning with "Data/Config: ".
  [[nodiscard]] static std::optional<DicData> Parse(std::string_view text,
                                                    std::string* error = nullptr);

  [[nodiscard]] const DicData& Data() const { return dicData_; }
  // Why the shipped text could not be read into the tables (one line each, already logged);
  // empty when it was. The tables are then empty, and judging them would only add follow-ons.
  [[nodiscard]] const std::vector<std::string>& LoadFaults() const { return loadFaults_; }
  // The form with that name; an empty form (logged) when the configuration has none.
  [[nodiscard]] const DicForm& GetForm(std::string_view name) const;
  // One value; nullopt (logged) when its form, row or column is missing.
  [[nodiscard]] std::optional<std::string_view> GetValue(std::string_view form,
                                                         std::string_view row,
                                                         std::string_view column) const;

 private:
  friend class SubManager<DataManager>;
  DataManager() = default;
  void Init() override;

  DicData dicData_;
  std::vector<std::string> loadFaults_;
};

}  // namespace tobbel
