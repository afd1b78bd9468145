#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/EventData.h"
#include "app/EventRegister.h"
#include "app/Listener.h"
#include "platform/core/ClockSource.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Object.h"

namespace tobbel::test {

// One posted event as a listener saw it, with the game time of the post.
struct SeenEvent {
  std::string name;
  std::optional<std::int32_t> data;
  double time = 0.0;
  LocalDateTime local;  // the local clock at the post
};

// Events in the order seen, looked up by name.
struct SeenEvents {
  [[nodiscard]] std::vector<SeenEvent> Named(std::string_view name) const {
    std::vector<SeenEvent> out;
    for (const SeenEvent& e : seen) {
      if (e.name == name) out.push_back(e);
    }
    return out;
  }
  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const SeenEvent& e : seen)
      out.push_back(e.name);
    return out;
  }

  std::vector<SeenEvent> seen;
};

// Listens to the given events for as long as it lives and keeps them in posting order.
class EventLog : public Object, public SeenEvents {
 public:
  explicit EventLog(std::vector<std::string_view> names) : names_(std::move(names)) {
    for (std::string_view n : names_)
      EventRegister::AddEventListoner(n, Listener::Of(this, &EventLog::OnEvent));
  }
  ~EventLog() override {
    for (std::string_view n : names_)
      EventRegister::RemoveEventListoner(n, Listener::Of(this, &EventLog::OnEvent));
  }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  void OnEvent(const EventData& event) {
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) {
      seen.push_back({event.Name, event.Data, 0.0, {}});
      return;
    }
    seen.push_back({event.Name, event.Data, engine->Time().Time(), engine->Time().LocalNow()});
  }

 private:
  std::vector<std::string_view> names_;
};

}  // namespace tobbel::test
