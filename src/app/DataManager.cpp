/*
 * Loads the JSON configuration into a table of forms, rows and columns whose values are all
 * strings, and answers lookups from it. Parsing gathers the structural faults it finds instead of
 * stopping at the first, but yields a table only when there are none. Init keeps either that table
 * or the list of faults, so lookups belong after it. A lookup that misses logs what was missing
 * and returns something empty rather than throwing.
 */
#include "app/DataManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/ResourcesManager.h"
#include "platform/device/Log.h"
#include "platform/resource/JsonReader.h"
#include "platform/resource/TextExcerpt.h"

namespace tobbel {
namespace {

std::string Prefix() {
  return std::string(DataManager::kConfigPath) + ": ";
}

// Faults are joined by line breaks with none at the end; Init splits them at the same character.
void AddFault(std::string& faults, const std::string& line) {
  if (!faults.empty()) faults += '\n';
  faults += Prefix() + line;
}

}  // namespace

std::optional<DicData> DataManager::Parse(std::string_view text, std::string* error) {
  std::string faults;
  nlohmann::json json;
  std::string readError;
  // The tables are three levels deep; anything deeper is a fault of its cell, so the reader's
  // general limit is plenty and keeps a hostile file from crashing the dump below.
  if (auto parsed = JsonReader::Parse(text, kConfigPath, {JsonReader::kConfigBytes}, &readError)) {
    json = std::move(*parsed);
  } else {
    // The reader's message is taken as it is, without the prefix. Being non-empty, it also skips
    // the two steps below, which need parsed JSON.
    faults = readError;
  }

  DicData data;
  if (faults.empty() && !json.is_object()) AddFault(faults, "the text is not a JSON object");
  if (faults.empty()) {
    for (const auto& [formName, form] : json.items()) {
      if (!form.is_object()) {
        AddFault(faults, "form " + TextExcerpt::Of(formName, 40) + " is not an object");
        continue;
      }
      // The entry is made even when the form has no rows, so an empty form counts as present in
      // later lookups.
      DicForm& dicForm = data[formName];
      for (const auto& [rowKey, row] : form.items()) {
        if (!row.is_object()) {
          AddFault(faults, TextExcerpt::Of(formName, 40) + " \"" + TextExcerpt::Of(rowKey, 40) +
                               "\" is not an object");
          continue;
        }
        DicRow& dicRow = dicForm[rowKey];
        for (const auto& [column, value] : row.items()) {
          if (!value.is_string()) {
            // The replace handler matters: by default dump throws on a string with invalid UTF-8,
            // and a fault report must not fail on the value it reports.
            AddFault(
                faults,
                TextExcerpt::Of(formName, 40) + " \"" + TextExcerpt::Of(rowKey, 40) + "\" column " +
                    TextExcerpt::Of(column, 40) + " is not a string (" +
                    TextExcerpt::Of(
                        value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 40) +
                    ")");
            continue;
          }
          dicRow[column] = value.get<std::string>();
        }
      }
    }
  }

  // One bad cell rejects the whole table, so callers never work with a partly filled
  // configuration.
  if (!faults.empty()) {
    if (error != nullptr) *error = std::move(faults);
    return std::nullopt;
  }
  return data;
}

void DataManager::Init() {
  const auto text = ResourcesManager::Instance().GetFile(kConfigPath);
  if (!text) {
    loadFaults_.push_back(Prefix() + "cannot be read; the configuration is empty");
  } else {
    std::string error;
    if (auto data = Parse(*text, &error)) {
      dicData_ = std::move(*data);
    } else {
      for (std::size_t at = 0; at < error.size();) {
        // With no further line break, find gives npos and min turns it into the end of the text.
        // For "a\nb" the pieces are 0 to 1 and 2 to 3; at then becomes 4 and the loop ends.
        const std::size_t end = std::min(error.find('\n', at), error.size());
        loadFaults_.push_back(error.substr(at, end - at));
        at = end + 1;
      }
    }
  }
  for (const std::string& fault : loadFaults_)
    Log::Error(fault);
}

const DicForm& DataManager::GetForm(std::string_view name) const {
  if (const auto it = dicData_.find(name); it != dicData_.end()) return it->second;
  Log::Error(Prefix() + "form " + std::string(name) + " missing");
  // Static because a reference to it is returned and must outlive the call.
  static const DicForm empty;
  return empty;
}

std::optional<std::string_view> DataManager::GetValue(std::string_view form, std::string_view row,
                                                      std::string_view column) const {
  const DicForm& dicForm = GetForm(form);
  const auto rowIt = dicForm.find(row);
  if (rowIt == dicForm.end()) {
    // GetForm has already logged a missing form, so the row is reported only when the form exists.
    if (dicData_.contains(form)) {
      Log::Error(Prefix() + std::string(form) + " \"" + std::string(row) + "\" missing");
    }
    return std::nullopt;
  }
  const auto valueIt = rowIt->second.find(column);
  if (valueIt == rowIt->second.end()) {
    Log::Error(Prefix() + std::string(form) + " \"" + std::string(row) + "\" column " +
               std::string(column) + " missing");
    return std::nullopt;
  }
  // The view points into the stored table, so it holds only as long as that entry is neither
  // changed nor removed.
  return valueIt->second;
}

}  // namespace tobbel
