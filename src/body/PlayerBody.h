#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "app/EventSubscriptions.h"
#include "body/PlayerLock.h"
#include "body/RoomTips.h"
#include "platform/scene/Object.h"
#include "protocol/SocketValue.h"

namespace tobbel {

class MoveHub;
class MusicManager;
class SocketManager;
class TipLine;

// The body as the game knows it: takes the recognition link's three replies (and the room check,
// from a service that sends it), runs them through
// the player lock and does what each outcome asks: the sounds and the voice of a lock and a
// loss, the usage log's records, the moves into the move hub, the lock's column and the results
// on the event bus, and the frame gate opened for the next frame. The preview's markers and its
// size follow by watching (camera/); the level starts by the first-lock hook (flow/).
//
// After a lock the next frame waits kLockShowSeconds of game time (the lock shown with its
// sound), then the following begins; Update, called every frame after the link's pump, ends
// that wait. The phase the screens ask for comes as RECOGNITION_STATE_CHANGE. The room check's
// findings go on the bottom tip line and into the voice (RoomTips says when); the tip it
// covered comes back once the room is clear.
//
// Made at first use through Singletons. Main thread only.
class PlayerBody : public Object {
 public:
  static constexpr double kLockShowSeconds = 1.0;
  static constexpr const char* kConfirm = "yx_playerconfirm";
  static constexpr const char* kMiss = "yx_playermiss";
  static constexpr const char* kTipLost = "yy_noplayertips1";
  static constexpr const char* kTipSeenAgain = "yy_noplayertips2";

  struct Watcher {
    std::weak_ptr<const void> life;  // the watcher is called while this lives
    std::function<void(const BodyMarks&)> marks;
    std::function<void(BodyPhase)> phase;
  };

  [[nodiscard]] static PlayerBody& Shared();

  PlayerBody();
  PlayerBody(const PlayerBody&) = delete;
  PlayerBody& operator=(const PlayerBody&) = delete;

  // The program's services: the sounds of a lock and a loss play on its music.
  void Use(const AppServices& services) { music_ = services.music; }
  // Registers the reply handlers on the link, once, and takes its frame gate.
  void Attach(SocketManager& link);
  // Where the moves go (the program's hub unless a test sets one).
  void SetMoves(MoveHub& moves) { moves_ = &moves; }
  // Called at the first lock of the run; a lock after a loss does not call it.
  void SetFirstLockHook(std::function<void()> hook) { firstLock_ = std::move(hook); }
  void Watch(Watcher watcher);
  // The bottom tip line the room check's findings go on (none: they are only spoken).
  void SetTips(TipLine* tips) { tips_ = tips; }

  // Per frame: the lock's showing ends after its time.
  void Update();

  [[nodiscard]] BodyPhase Phase() const { return lock_.Phase(); }
  [[nodiscard]] bool IsLost() const { return lock_.IsLost(); }
  void SetPhase(BodyPhase phase);
  // The chosen camera faces the child: the reply handling swaps left and right by it.
  void SetFrontFacing(bool front) { frontFacing_ = front; }
  [[nodiscard]] bool FrontFacing() const { return frontFacing_; }

  void OnFindPlayer(const SocketValueList& values);
  void OnLockPlayer(const SocketValueList& values);
  void OnActionPlayer(const SocketValueList& values);
  void OnRoomCheck(const SocketValueList& values);

 private:
  void Apply(const BodyOutcome& out);
  void ShowMarks(const BodyMarks& marks);
  void TellPhase();
  void OnStateChange(const EventData& event);
  void OpenGate();
  void ApplyRoom(const RoomTips::Step& step);

  PlayerLock lock_;
  Service<MusicManager> music_;
  SocketManager* link_ = nullptr;
  MoveHub* moves_ = nullptr;
  std::function<void()> firstLock_;
  std::vector<Watcher> watchers_;
  std::optional<double> lockShownAt_;  // game time the following begins
  bool frontFacing_ = false;
  TipLine* tips_ = nullptr;
  RoomTips room_;
  std::string coveredTip_;  // the tip the room's one was shown over
  EventSubscriptions events_;
};

}  // namespace tobbel
