#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/Node.h"
#include "platform/scene/Object.h"

namespace tobbel {

// The screens of a scene by name. Each name is a settings member that gives the scene path of
// the screen's node ("viewWin": "Canvas/ViewWin"); the node is looked up once the whole scene
// exists, at Resolve or at the first use of the name before it. A screen that cannot be found is
// logged once and stays empty; one taken as a screen component its node lacks is logged once too.
class ScreenTable {
 public:
  // owner: who the log lines name; names: every screen the table knows.
  ScreenTable(std::string owner, std::initializer_list<const char*> names);

  // Each known name's path from its member, when the settings have one.
  void Configure(const nlohmann::json& settings);
  // Looks up every screen not looked up yet.
  void Resolve();

  [[nodiscard]] Node* Find(std::string_view name);
  template <class T>
  [[nodiscard]] T* Get(std::string_view name) {
    Node* node = Find(name);
    if (node == nullptr) return nullptr;
    T* screen = node->GetComponent<T>();
    if (screen == nullptr) SayWrongKind(name);
    return screen;
  }

 private:
  struct Entry {
    std::string name;
    std::string path;
    Handle<Node> node;
    bool lookedUp = false;
    bool wrongKindSaid = false;
  };
  [[nodiscard]] Entry* EntryOf(std::string_view name);
  void LookUp(Entry& entry) const;
  void SayWrongKind(std::string_view name);

  std::string owner_;
  std::vector<Entry> entries_;
};

}  // namespace tobbel
