/*
 * Stores tweens by value, steps them and ends them on time-out, kill or loss of their target. The
 * creation methods fill in a Tween and pass it to Add, which puts it in tweens_, or in incoming_
 * while an advance or kill is in progress. Advance and the kill methods finish a tween through
 * End, except KillAll, which only marks or clears. Setters and completions may call back in, so
 * EnterBusy and LeaveBusy bracket that work, and the outermost LeaveBusy drops dead tweens and
 * takes in the new ones.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "platform/device/Log.h"
#include "platform/scene/Node.h"

namespace tobbel {
namespace {

// Bit a stands for axis a, as Tween tests the mask with 1U << a.
constexpr std::uint8_t kX = 0b001;
constexpr std::uint8_t kY = 0b010;
constexpr std::uint8_t kZ = 0b100;

// Room for a busy level without growing in the first frames.
constexpr std::size_t kInitialCapacity = 256;

}  // namespace

TweenSystem::TweenSystem() {
  tweens_.reserve(kInitialCapacity);
  incoming_.reserve(kInitialCapacity / 4);
}

// ---- creation ----

TweenHandle TweenSystem::NodeTween(Tween::Kind kind, Node* node, Vector3 to, std::uint8_t axes,
                                   float duration) {
  if (node == nullptr) {
    Log::Error("tween on no node");
    // On an empty handle chained calls such as SetEase do nothing, so callers need no check.
    return {};
  }
  Tween t;
  t.kind = kind;
  t.target = Handle<Object>(node);
  t.to = to;
  t.axes = axes;
  t.duration = duration;
  return Add(std::move(t));
}

TweenHandle TweenSystem::LocalMove(Node* node, Vector3 to, float duration) {
  return NodeTween(Tween::Kind::LocalPosition, node, to, Tween::kAllAxes, duration);
}
TweenHandle TweenSystem::LocalMoveX(Node* node, float to, float duration) {
  // The zeros are placeholders: the mask keeps y and z from being written.
  return NodeTween(Tween::Kind::LocalPosition, node, {to, 0.0F, 0.0F}, kX, duration);
}
TweenHandle TweenSystem::LocalMoveY(Node* node, float to, float duration) {
  return NodeTween(Tween::Kind::LocalPosition, node, {0.0F, to, 0.0F}, kY, duration);
}
TweenHandle TweenSystem::LocalMoveZ(Node* node, float to, float duration) {
  return NodeTween(Tween::Kind::LocalPosition, node, {0.0F, 0.0F, to}, kZ, duration);
}
TweenHandle TweenSystem::Move(Node* node, Vector3 to, float duration) {
  return NodeTween(Tween::Kind::Position, node, to, Tween::kAllAxes, duration);
}
TweenHandle TweenSystem::MoveX(Node* node, float to, float duration) {
  return NodeTween(Tween::Kind::Position, node, {to, 0.0F, 0.0F}, kX, duration);
}
TweenHandle TweenSystem::MoveY(Node* node, float to, float duration) {
  return NodeTween(Tween::Kind::Position, node, {0.0F, to, 0.0F}, kY, duration);
}
TweenHandle TweenSystem::MoveZ(Node* node, float to, float duration) {
  return NodeTween(Tween::Kind::Position, node, {0.0F, 0.0F, to}, kZ, duration);
}
TweenHandle TweenSystem::Scale(Node* node, Vector3 to, float duration) {
  return NodeTween(Tween::Kind::LocalScale, node, to, Tween::kAllAxes, duration);
}
TweenHandle TweenSystem::ScaleX(Node* node, float to, float duration) {
  return NodeTween(Tween::Kind::LocalScale, node, {to, 0.0F, 0.0F}, kX, duration);
}
TweenHandle TweenSystem::ScaleY(Node* node, float to, float duration) {
  return NodeTween(Tween::Kind::LocalScale, node, {0.0F, to, 0.0F}, kY, duration);
}
TweenHandle TweenSystem::ScaleZ(Node* node, float to, float duration) {
  return NodeTween(Tween::Kind::LocalScale, node, {0.0F, 0.0F, to}, kZ, duration);
}

TweenHandle TweenSystem::Size(LayoutRect* rect, LayoutRect::Vec2 to, float duration) {
  if (rect == nullptr) {
    Log::Error("size tween on no layout rect");
    return {};
  }
  Tween t;
  t.kind = Tween::Kind::LayoutSize;
  t.target = Handle<Object>(rect);
  // Only compared as an address in Matches, never dereferenced.
  t.alsoKey = &rect->GetNode();
  t.to = {to.x, to.y, 0.0F};
  t.duration = duration;
  return Add(std::move(t));
}

TweenHandle TweenSystem::Value(float from, float to, float duration,
                               std::function<void(float)> setter, Object* owner) {
  Tween t;
  t.kind = Tween::Kind::Value;
  t.target = Handle<Object>(owner);
  // The start is given here and Begin leaves it alone, unlike a node tween, whose start is read
  // from the node.
  t.from = {from, 0.0F, 0.0F};
  t.to = {to, 0.0F, 0.0F};
  t.duration = duration;
  t.setter = std::move(setter);
  return Add(std::move(t));
}

TweenHandle TweenSystem::ShakePosition(Node* node, float duration, Vector3 strength, int vibrato,
                                       float randomness, bool snapping, bool fadeOut) {
  TweenHandle handle = NodeTween(Tween::Kind::Shake, node, {}, Tween::kAllAxes, duration);
  // Add has already stored the tween, so the shake settings go in through Find; they are first
  // read when the tween starts. For a null node the id is 0 and Find returns null.
  if (Tween* t = Find(handle.Id())) {
    t->shake.Set(strength, vibrato, randomness, fadeOut);
    t->snapping = snapping;
    t->ease = Ease::Linear;
  }
  return handle;
}

TweenHandle TweenSystem::ShakePosition(Node* node, float duration, float strength, int vibrato,
                                       float randomness, bool snapping, bool fadeOut) {
  return ShakePosition(node, duration, Vector3(strength, strength, 0.0F), vibrato, randomness,
                       snapping, fadeOut);
}

TweenHandle TweenSystem::Add(Tween tween) {
  // Ids only grow, and incoming_ is later appended behind tweens_, so both lists stay sorted by
  // id, which Find relies on.
  tween.id = nextId_++;
  if (!(tween.duration > 0.0F)) tween.duration = 0.0F;  // negative or NaN: end at once
  const std::uint64_t id = tween.id;
  (busy_ > 0 ? incoming_ : tweens_).push_back(std::move(tween));
  ++live_;
  return {this, id};
}

// ---- lookup ----

Tween* TweenSystem::Find(std::uint64_t id) {
  if (id == 0) return nullptr;
  // Handles are used mostly right after creation: search from the newest.
  for (auto* list : {&incoming_, &tweens_}) {
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      // A dead tween may still sit in the list waiting for the sweep; to handles it is already
      // gone.
      if (it->id == id) return it->dead ? nullptr : &*it;
      // With ids 3, 5, 9 a search for 7 stops at 5.
      if (it->id < id) break;  // ids grow along each list
    }
  }
  return nullptr;
}

bool TweenSystem::IsTweening(const Object* target) const {
  if (target == nullptr) return false;
  const auto match = [target](const Tween& t) { return !t.dead && t.Matches(target); };
  return std::any_of(tweens_.begin(), tweens_.end(), match) ||
         std::any_of(incoming_.begin(), incoming_.end(), match);
}

// ---- running ----

void TweenSystem::Advance(float deltaTime) {
  if (advancing_) {
    Log::Error("tween advance inside a tween advance ignored");
    return;
  }
  advancing_ = true;
  EnterBusy();
  // tweens_ neither grows nor shrinks while busy, so the index stays valid across game code;
  // references are taken afresh after every call that may run some.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (tweens_[i].dead) continue;
    Object* object = tweens_[i].target.Get();
    if (object == nullptr && tweens_[i].Bound()) {
      End(tweens_[i], false);  // target gone
      continue;
    }
    Tween::Progress progress = Tween::Progress::Running;
    try {
      progress = tweens_[i].Step(deltaTime, object);
    } catch (const std::exception& e) {
      Report(e);
      // The setter may have killed its own tween before throwing; a second End would take it off
      // live_ twice.
      if (!tweens_[i].dead) End(tweens_[i], false);  // a failing setter ends its tween
      continue;
    }
    Tween& t = tweens_[i];
    // A setter may have killed this tween or destroyed its target during the step.
    if (progress == Tween::Progress::Ended && !t.dead) End(t, true);
  }
  LeaveBusy();
  advancing_ = false;
}

void TweenSystem::End(Tween& tween, bool complete) {
  // Marked first, so that a completion which looks up, kills or queries this target no longer
  // meets this tween. Callers check dead beforehand, which keeps live_ from being lowered twice.
  tween.dead = true;
  --live_;
  anyDead_ = true;
  Object* object = tween.target.Get();
  if (object == nullptr && tween.Bound()) return;  // silent: no write to freed memory, no callback
  // Without completion the callbacks stay in the dead tween until it is swept or cleared.
  if (!complete) return;
  // Move the callbacks out: tween lies in a vector that game code may grow (incoming_).
  const std::function<void(float)> setter = std::move(tween.setter);
  const std::function<void()> done = std::move(tween.onComplete);
  tween.setter = nullptr;
  tween.onComplete = nullptr;
  // Like a behaviour's callbacks: a failure is logged and the frame goes on.
  try {
    // If the setter throws here, the completion is skipped.
    tween.WriteEnd(object, setter);
    if (done) done();
  } catch (const std::exception& e) {
    Report(e);
  }
}

void TweenSystem::Report(const std::exception& error) {
  Log::Error(std::string("tween callback failed: ") + error.what());
}

void TweenSystem::LeaveBusy() {
  // A Kill inside a completion of an advance takes busy_ from 2 to 1 and returns here; the advance
  // then takes it to 0 and does the sweep.
  if (--busy_ > 0) return;
  if (anyDead_) std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
  anyDead_ = false;
  for (Tween& t : incoming_) {
    if (!t.dead) tweens_.push_back(std::move(t));
  }
  // clear keeps the capacity, so later additions reuse it.
  incoming_.clear();
}

// ---- killing ----

void TweenSystem::Kill(const Object* target, bool complete) {
  if (target == nullptr) return;
  EnterBusy();
  // Tweens made by completions during this kill survive it.
  const std::size_t settled = tweens_.size();
  // Non-zero only when this kill runs inside an advance or another kill, as incoming_ is emptied
  // when the outermost one ends.
  const std::size_t waiting = incoming_.size();
  KillMatching(tweens_, settled, target, complete);
  KillMatching(incoming_, waiting, target, complete);
  LeaveBusy();
}

void TweenSystem::KillMatching(std::vector<Tween>& list, std::size_t count, const Object* target,
                               bool complete) {
  // Indexed afresh each time: a completion may add to incoming_ and move its elements, which would
  // leave an iterator dangling.
  for (std::size_t i = 0; i < count; ++i) {
    if (!list[i].dead && list[i].Matches(target)) End(list[i], complete);
  }
}

void TweenSystem::KillById(std::uint64_t id, bool complete) {
  Tween* t = Find(id);
  if (t == nullptr) return;
  // Keeps tweens_ in place while the completion runs; tweens it creates wait in incoming_.
  EnterBusy();
  End(*t, complete);
  LeaveBusy();
}

void TweenSystem::KillAll() {
  for (Tween& t : tweens_)
    t.dead = true;
  for (Tween& t : incoming_)
    t.dead = true;
  // Setting dead directly bypasses End, so the count is reset in one go. The advance loop and Find
  // skip dead tweens, so none is counted off again.
  live_ = 0;
  anyDead_ = true;  // from inside a callback: swept when the advance ends
  if (busy_ == 0) {
    tweens_.clear();
    incoming_.clear();
  }
}

}  // namespace tobbel
