/*
 * Works out how far along the chain of levels a player has come. Chain follows the configuration
 * from the first level, and List and Note compare levels by their position in it, not by their
 * ids. The chain is rebuilt at each call.
 */
#include "flow/LevelsReached.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "app/DataManager.h"
#include "app/DataPlayer.h"
#include "app/LEVEL_PARAM_KEY.h"
#include "app/NAME_CONFIG.h"
#include "platform/services/PersistentStore.h"

namespace tobbel {
namespace {

// The position of a level in the chain, or nullopt when it is not in it.
std::optional<std::size_t> Position(const std::vector<std::string>& chain, const std::string& id) {
  const auto it = std::find(chain.begin(), chain.end(), id);
  if (it == chain.end()) return std::nullopt;
  return static_cast<std::size_t>(it - chain.begin());
}

}  // namespace

std::vector<std::string> LevelsReached::Chain() {
  const DataManager& config = DataManager::Instance();
  std::vector<std::string> chain;
  std::string id(DataPlayer::kFirstLevel);
  // A configuration that loops back or leads to a missing level ends the chain there.
  while (id != "0" && config.GetValue(NAME_CONFIG::LEVEL, id, LEVEL_PARAM_KEY::NEXT_LEVEL) &&
         std::find(chain.begin(), chain.end(), id) == chain.end()) {
    // Added before its successor is read, so that a level naming itself as the next is found in
    // the chain and ends the loop.
    chain.push_back(id);
    id = std::string(*config.GetValue(NAME_CONFIG::LEVEL, id, LEVEL_PARAM_KEY::NEXT_LEVEL));
  }
  return chain;
}

std::vector<std::string> LevelsReached::List(const PersistentStore& store,
                                             const std::string& current) {
  std::vector<std::string> chain = Chain();
  // A level outside the chain counts as the first one.
  std::size_t last = Position(chain, current).value_or(0);
  if (const std::optional<std::string> kept = store.GetString(kStoreKey)) {
    last = std::max(last, Position(chain, *kept).value_or(0));
  }
  // Position 2 keeps three levels. An empty chain is skipped, because resizing it to 1 would add
  // an empty id.
  if (!chain.empty()) chain.resize(last + 1);
  return chain;
}

void LevelsReached::Note(PersistentStore& store, const std::string& current) {
  const std::vector<std::string> chain = Chain();
  const std::optional<std::size_t> at = Position(chain, current);
  if (!at) return;
  const std::optional<std::string> kept = store.GetString(kStoreKey);
  const std::optional<std::size_t> before = kept ? Position(chain, *kept) : std::nullopt;
  // With position 1 stored, reaching position 3 replaces it, while going back to 0 changes
  // nothing. A stored id that is no longer in the chain is replaced too.
  if (!before || *at > *before) store.SetString(kStoreKey, current);
}

}  // namespace tobbel
