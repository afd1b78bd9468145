/*
 * Maps fixed names to scene nodes in two steps: Configure stores the paths, and LookUp turns a
 * path into a node handle later, called from Resolve or Find. The flags in each entry remember
 * what was already tried and logged, so repeated calls stay quiet until Configure resets them.
 */
#include "screens/ScreenTable.h"

#include <nlohmann/json.hpp>

#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Scene.h"

namespace tobbel {

ScreenTable::ScreenTable(std::string owner, std::initializer_list<const char*> names)
    : owner_(std::move(owner)) {
  entries_.reserve(names.size());
  for (const char* name : names)
    entries_.push_back({name, {}, {}, false, false});
}

void ScreenTable::Configure(const nlohmann::json& settings) {
  for (Entry& entry : entries_) {
    // A missing member keeps the path the entry had. The settings must be a JSON object and the
    // member a string, or value() throws.
    entry.path = settings.value(entry.name, entry.path);
    entry.node = {};
    entry.lookedUp = false;
    entry.wrongKindSaid = false;
  }
}

void ScreenTable::Resolve() {
  for (Entry& entry : entries_) {
    if (!entry.lookedUp) LookUp(entry);
  }
}

Node* ScreenTable::Find(std::string_view name) {
  Entry* entry = EntryOf(name);
  if (entry == nullptr) {
    // An unknown name has no entry to hold a flag, so this is logged at each call.
    Log::Error(owner_ + ": no screen is named " + std::string(name));
    return nullptr;
  }
  if (!entry->lookedUp) LookUp(*entry);
  // A node destroyed since its lookup gives nullptr here, with no new search and no log line.
  return entry->node.Get();
}

ScreenTable::Entry* ScreenTable::EntryOf(std::string_view name) {
  for (Entry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

void ScreenTable::LookUp(Entry& entry) const {
  // Set before the search, so a miss is remembered too: a lookup made without an engine or before
  // the node exists is not tried again until Configure.
  entry.lookedUp = true;
  Engine* engine = Engine::CurrentOrNull();
  Node* node =
      engine != nullptr && !entry.path.empty() ? engine->GetScene().FindPath(entry.path) : nullptr;
  entry.node = node;
  if (node == nullptr) {
    Log::Error(owner_ + ": " + entry.name + " not found at \"" + entry.path + "\"");
  }
}

// The flag belongs to the name, not the type: asking for one screen as two wrong types logs only
// the first.
void ScreenTable::SayWrongKind(std::string_view name) {
  Entry* entry = EntryOf(name);
  if (entry == nullptr || entry->wrongKindSaid) return;
  entry->wrongKindSaid = true;
  Log::Error(owner_ + ": " + entry->name + " at \"" + entry->path + "\" is not that screen");
}

}  // namespace tobbel
