#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/MoveEvents.h"
#include "app/MoveHub.h"
#include "platform/frame/Engine.h"
#include "support/EventLog.h"

namespace tobbel::test {

// Every move the program's hub takes while the log lives, by the move's event name
// ("ACTION_UP", ...), with the game time it was pushed at.
class MoveLog : public SeenEvents {
 public:
  MoveLog() {
    MoveHub::Shared().Watch(life_, [this](const MoveHub::Entry& e) {
      Engine* engine = Engine::CurrentOrNull();
      seen.push_back({std::string(MoveEvents::NameOf(e.move)), std::nullopt,
                      engine != nullptr ? engine->Time().Time() : 0.0,
                      engine != nullptr ? engine->Time().LocalNow() : LocalDateTime{}});
    });
  }
  MoveLog(const MoveLog&) = delete;
  MoveLog& operator=(const MoveLog&) = delete;

 private:
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

// The move an event name stands for ("ACTION_UP", ...); nullopt for another name.
inline std::optional<Move> MoveNamed(std::string_view name) {
  for (Move m : {Move::Left, Move::Right, Move::Up, Move::Down}) {
    if (MoveEvents::NameOf(m) == name) return m;
  }
  return std::nullopt;
}

// Pushes a move as the keys would.
inline bool PushMove(Move move, MoveSource source = MoveSource::Keys) {
  return MoveHub::Shared().Push(move, source);
}

}  // namespace tobbel::test
