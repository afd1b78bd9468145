/*
 * Turns the recognition link's replies into sounds, tips, usage records, events and hero moves.
 * Each handler parses its reply and passes it to lock_ or room_; Apply or ApplyRoom then carries
 * out the result. Replies arrive only after Attach, and Update has to keep running because it ends
 * the wait that follows a lock. That wait, lockShownAt_, is shared: a lock sets it, while a loss
 * or an accepted phase change clears it.
 */
#include "body/PlayerBody.h"

#include <string>
#include <utility>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/FrameStages.h"
#include "app/Listener.h"
#include "app/MoveHub.h"
#include "app/MusicManager.h"
#include "app/Singletons.h"
#include "body/TipLine.h"
#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "protocol/ProtocolEnum.h"
#include "recognition/SocketManager.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {
namespace {

void Post(std::string_view name, std::int32_t value) {
  EventData event(name);
  event.Data = value;
  EventRegister::Dispatch(event);
}

// Reads 0 without an engine, so callers need no check of their own.
double Now() {
  Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr ? engine->Time().Time() : 0.0;
}

}  // namespace

PlayerBody& PlayerBody::Shared() {
  return Singletons::Of<PlayerBody>();
}

PlayerBody::PlayerBody() {
  events_.Listen(ENUM_EVENT::RECOGNITION_STATE_CHANGE,
                 Listener::Of(this, &PlayerBody::OnStateChange));
}

void PlayerBody::Attach(SocketManager& link) {
  // Attaching the same link again does nothing, so its handlers are registered once.
  if (link_ == &link) return;
  link_ = &link;
  // The link keeps its handlers for good; once this body is gone they do nothing.
  const std::weak_ptr<const void> life = LifeToken();
  // The weak token is tested before `this` is used, since the raw pointer alone can't tell whether
  // the body still exists.
  const auto bind = [this, life](void (PlayerBody::*handler)(const SocketValueList&)) {
    return [this, life, handler](const SocketValueList& values) {
      if (!life.expired()) (this->*handler)(values);
    };
  };
  link.RegisterHandler(ProtocolEnum::SC_FIND_PLAYER, bind(&PlayerBody::OnFindPlayer));
  link.RegisterHandler(ProtocolEnum::SC_LOCK_PLAYER, bind(&PlayerBody::OnLockPlayer));
  link.RegisterHandler(ProtocolEnum::SC_ACTION_PLAYER, bind(&PlayerBody::OnActionPlayer));
  link.RegisterHandler(ProtocolEnum::SC_ROOM_CHECK, bind(&PlayerBody::OnRoomCheck));
}

void PlayerBody::Watch(Watcher watcher) {
  watchers_.push_back(std::move(watcher));
}

void PlayerBody::Update() {
  // Here, where no call to them runs: a gone watcher is dropped.
  std::erase_if(watchers_, [](const Watcher& w) { return w.life.expired(); });
  // No wait is running, or its time has not come yet.
  if (!lockShownAt_ || Now() < *lockShownAt_) return;
  // Cleared before the watchers are told, so one lock ends its wait only once.
  lockShownAt_.reset();
  if (lock_.LockShown()) TellPhase();
  OpenGate();
}

void PlayerBody::SetPhase(BodyPhase phase) {
  // When lock_ answers false, a running wait stays as it is and no watcher is told.
  if (!lock_.SetPhase(phase)) return;
  lockShownAt_.reset();
  // Room tips belong to finding and locking; any other phase takes them down.
  if (phase != BodyPhase::Find && phase != BodyPhase::Lock) ApplyRoom(room_.Leave());
  TellPhase();
}

void PlayerBody::OnStateChange(const EventData& event) {
  if (!event.Data) return;
  // The number is matched against the known phases before the cast, so SetPhase gets no unknown
  // value from an event.
  switch (*event.Data) {
    case static_cast<std::int32_t>(BodyPhase::Find):
    case static_cast<std::int32_t>(BodyPhase::Lock):
    case static_cast<std::int32_t>(BodyPhase::Action):
      SetPhase(static_cast<BodyPhase>(*event.Data));
      break;
    default:
      Log::Error("recognition state " + std::to_string(*event.Data) + " ignored");
      break;
  }
}

void PlayerBody::OnFindPlayer(const SocketValueList& values) {
  Apply(lock_.OnFind(FindReply::From(values)));
}

void PlayerBody::OnLockPlayer(const SocketValueList& values) {
  Apply(lock_.OnLock(LockReply::From(values)));
}

void PlayerBody::OnActionPlayer(const SocketValueList& values) {
  Apply(lock_.OnAction(ActionReply::From(values), frontFacing_));
}

void PlayerBody::OnRoomCheck(const SocketValueList& values) {
  ApplyRoom(room_.OnCheck(RoomCheckReply::From(values).problem, lock_.Phase(), Now()));
}

void PlayerBody::ApplyRoom(const RoomTips::Step& step) {
  using Kind = RoomTips::Step::Kind;
  if (step.kind == Kind::Show) {
    if (tips_ != nullptr) {
      // Room lines are not remembered as covered. If tip A is up and two room lines follow each
      // other, coveredTip_ stays A, and A returns at the take-down.
      const std::string now = tips_->Shown();
      // Over another tip: that one comes back when the room is clear.
      if (!RoomTips::IsLine(now)) coveredTip_ = now;
      tips_->Show(step.line.text);
    }
    // Spoken even when there is no tip line to write on.
    music_->PlayDialog(std::string(step.line.voice));
  } else if (step.kind == Kind::TakeDown && tips_ != nullptr) {
    // Only our own tip: a screen may have put up another since.
    if (tips_->Shown() == step.line.text) {
      if (coveredTip_.empty()) {
        tips_->Hide();
      } else {
        tips_->Show(coveredTip_);
      }
    }
    // Forgotten even if another tip was up and nothing was restored, so an old tip can't return
    // after a later room line.
    coveredTip_.clear();
  }
}

// The event is handled first, then marks, action code and move; the frame gate comes last. A stray
// lock returns early and skips all of these.
void PlayerBody::Apply(const BodyOutcome& out) {
  using Event = BodyOutcome::Event;
  switch (out.event) {
    case Event::None:
      break;
    case Event::Seen:
      Post(ENUM_EVENT::RECOGNITION_RESULT, 1);
      break;
    case Event::SeenWhileLost:
      music_->PlayDialog(kTipSeenAgain);
      break;
    case Event::StrayLock:
      if (out.logStray) Log::Error("lock reply outside the lock phase: ignored");
      return;
    case Event::Locked:
    case Event::FoundAgain:
      ApplyRoom(room_.Leave());
      if (out.event == Event::FoundAgain) {
        // Found again after a loss: the running level goes on.
        UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_EXCEPTION, "", "close"});
      } else if (firstLock_) {
        firstLock_();
      }
      UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_LOGIN, "", ""});
      Log::Debug("绑定成功");
      music_->PlayEffect(kConfirm);
      Post(ENUM_EVENT::RECOGNITION_RESULT, 2);
      if (out.column) Post(ENUM_EVENT::PLAYER_BIND_POS, *out.column);
      // The lock is shown with its sound; the following begins after it.
      music_->PlayEffect(kConfirm);
      // The watchers hear of the new phase from Update, not here. A lock at 12.0 is announced in
      // the first Update at or after 12.0 + kLockShowSeconds.
      lockShownAt_ = Now() + kLockShowSeconds;
      break;
    case Event::Lost:
      UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_EXCEPTION, "", "open"});
      music_->PlayEffect(kMiss);
      music_->PlayDialog(kTipLost);
      // Ends a wait still running, so Update can't report a lock as shown after the player was
      // lost. Unlike a lock, a loss is told at once.
      lockShownAt_.reset();
      TellPhase();
      break;
  }
  if (out.marks) ShowMarks(*out.marks);
  if (out.code) {
    UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_ACTION, std::to_string(*out.code), ""});
    Log::Debug("触发动作：" + std::to_string(*out.code));
  }
  // Push refuses a move while the game is paused, and then the Hero stage is not marked either.
  if (out.move &&
      (moves_ != nullptr ? *moves_ : MoveHub::Shared()).Push(*out.move, MoveSource::Body))
    FrameStages::Shared().Mark(FrameStages::Hero);
  if (out.frameMayGo) OpenGate();
}

void PlayerBody::ShowMarks(const BodyMarks& marks) {
  // By index, up to those watching now: a watcher may watch anew from its call, and one added
  // then hears from the next call on.
  const std::size_t n = watchers_.size();
  // Expired watchers are only skipped here; Update removes them, which keeps the indexes steady
  // during the calls.
  for (std::size_t i = 0; i < n; ++i) {
    if (!watchers_[i].life.expired() && watchers_[i].marks) watchers_[i].marks(marks);
  }
}

void PlayerBody::TellPhase() {
  const std::size_t n = watchers_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The phase is read anew for each watcher, so if one changes it from its call, those after it
    // get the new phase.
    if (!watchers_[i].life.expired() && watchers_[i].phase) watchers_[i].phase(lock_.Phase());
  }
}

void PlayerBody::OpenGate() {
  // Before Attach there is no link, and nothing is opened.
  if (link_ != nullptr) link_->Frames().Open();
}

}  // namespace tobbel
