#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "platform/scene/LayoutRect.h"
#include "platform/scene/Vector3.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenHandle.h"

namespace tobbel {

class Node;

// Runs every tween of the game (frame step 4, Advance). Reach it through
// Engine::Current().Tweens():
//   Tweens().LocalMove(node, to, 0.5F).SetEase(Ease::Linear).OnComplete([] { ... });
//
// Lifetime: tweens are keyed by target (a node, a layout rect or a value tween's owner).
// Kill(target) stops them; a target that is destroyed takes its tweens along silently, with no
// completion and no write. A tween made during an advance (in a completion, say) or during a
// Kill with complete takes part from the next advance on. Completions and setters may create
// and kill tweens freely, KillAll included. A completion or setter that throws is logged, as a
// behaviour's callback would be; a throwing setter ends its tween without completion.
//
// Time: a tween starts at its first advance once its delay has run out, reads its start value
// then, and counts that advance's delta as its first step; a duration of 0 ends at that advance.
// The end value is written exactly before the completion runs. Positions and scales are written
// every step, so a tween of one axis leaves the other axes to whoever else moves them.
//
// Steady state allocates nothing: tweens live by value in vectors that keep their capacity.
class TweenSystem {
 public:
  TweenSystem();

  TweenHandle LocalMove(Node* node, Vector3 to, float duration);
  TweenHandle LocalMoveX(Node* node, float to, float duration);
  TweenHandle LocalMoveY(Node* node, float to, float duration);
  TweenHandle LocalMoveZ(Node* node, float to, float duration);
  // World position.
  TweenHandle Move(Node* node, Vector3 to, float duration);
  TweenHandle MoveX(Node* node, float to, float duration);
  TweenHandle MoveY(Node* node, float to, float duration);
  TweenHandle MoveZ(Node* node, float to, float duration);
  // Local scale.
  TweenHandle Scale(Node* node, Vector3 to, float duration);
  TweenHandle ScaleX(Node* node, float to, float duration);
  TweenHandle ScaleY(Node* node, float to, float duration);
  TweenHandle ScaleZ(Node* node, float to, float duration);
  // A layout rect's size; killed by Kill(rect) and by Kill(its node).
  TweenHandle Size(LayoutRect* rect, LayoutRect::Vec2 to, float duration);
  // A plain number from `from` to `to`, handed to `setter` every step (the setter may be empty:
  // a timer for its completion). With an owner the tween is killed by Kill(owner) and dies
  // silently with it; without one it runs until it ends or KillAll.
  TweenHandle Value(float from, float to, float duration, std::function<void(float)> setter,
                    Object* owner = nullptr);
  // Shakes the local position around where it is at the start and ends exactly back there.
  // strength: the largest offset on each axis; vibrato: about that many turns per second;
  // randomness: degrees by which each turn may stray from straight back; fadeOut: the offsets
  // shrink to nothing by the end. A shake ignores the ease.
  TweenHandle ShakePosition(Node* node, float duration, Vector3 strength, int vibrato = 10,
                            float randomness = 90.0F, bool snapping = false, bool fadeOut = true);
  // The same with one strength for x and y (no z movement).
  TweenHandle ShakePosition(Node* node, float duration, float strength, int vibrato = 10,
                            float randomness = 90.0F, bool snapping = false, bool fadeOut = true);

  void Advance(float deltaTime);
  // Stops the tweens of one target; with complete they jump to their end and fire completions.
  void Kill(const Object* target, bool complete = false);
  // Stops every tween, completing none.
  void KillAll();
  // Tweens that have not ended or been killed (a destroyed target's are dropped when noticed).
  [[nodiscard]] std::size_t ActiveCount() const { return live_; }
  [[nodiscard]] bool IsTweening(const Object* target) const;

 private:
  friend class TweenHandle;

  TweenHandle NodeTween(Tween::Kind kind, Node* node, Vector3 to, std::uint8_t axes,
                        float duration);
  TweenHandle Add(Tween tween);
  [[nodiscard]] Tween* Find(std::uint64_t id);
  void KillById(std::uint64_t id, bool complete);
  // Ends one tween: marks it dead, then (target alive) writes the end value and, when
  // `complete`, runs its completion. Nothing of the tween is touched after game code runs.
  void End(Tween& tween, bool complete);
  static void Report(const std::exception& error);
  void KillMatching(std::vector<Tween>& list, std::size_t count, const Object* target,
                    bool complete);
  // Busy: an advance or a kill runs game code; the vectors must not move, so additions wait in
  // incoming_ and dead tweens stay in place until the outermost one is done.
  void EnterBusy() { ++busy_; }
  void LeaveBusy();

  std::vector<Tween> tweens_;
  std::vector<Tween> incoming_;
  std::uint64_t nextId_ = 1;
  std::size_t live_ = 0;
  int busy_ = 0;
  bool anyDead_ = false;  // some tween in tweens_ died since the last compaction
  bool advancing_ = false;
};

}  // namespace tobbel
