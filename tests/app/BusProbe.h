#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/EventData.h"
#include "app/EventRegister.h"
#include "platform/scene/Object.h"

namespace tobbel::test {

// A receiver that writes its tag into a shared call list and may run a hook while it is called.
class BusProbe : public Object {
 public:
  BusProbe(std::vector<std::string>& calls, std::string tag)
      : calls_(calls), tag_(std::move(tag)) {}

  void OnEvent(const EventData& event) {
    calls_.push_back(tag_);
    seen.push_back(&event);
    if (hook) hook(event);
  }
  void OnOther(const EventData& event) {
    calls_.push_back(tag_ + ".other");
    seen.push_back(&event);
  }

  [[nodiscard]] Listener Main() { return Listener::Of(this, &BusProbe::OnEvent); }

  std::function<void(const EventData&)> hook;
  std::vector<const EventData*> seen;

 private:
  std::vector<std::string>& calls_;
  std::string tag_;
};

// The bus lives for the whole process: every test takes its listeners out again.
inline void ClearEvent(std::string_view name) {
  const auto& map = EventRegister::DicListoner();
  while (true) {
    const auto it = map.find(name);
    if (it == map.end()) return;
    const auto snapshot = it->second;
    for (const Listener& l : *snapshot)
      EventRegister::RemoveEventListoner(name, l);
  }
}

}  // namespace tobbel::test
