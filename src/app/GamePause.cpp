/*
 * Keeps the pause state and works out how much of a stretch of local time was played. Set notes
 * when a pause begins and turns it into a span when it ends; PlayedBetween subtracts those spans,
 * and a pause still open, from the stretch asked for.
 */
#include "app/GamePause.h"

#include <algorithm>

#include "app/Singletons.h"
#include "platform/core/LocalTimeMath.h"
#include "platform/frame/Engine.h"

namespace tobbel {

GamePause::State& GamePause::Get() {
  return Singletons::Of<State>();
}

bool GamePause::On() {
  const State* state = Singletons::Find<State>();
  return state != nullptr && state->on;
}

std::int64_t GamePause::NowMs() {
  Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr ? LocalTimeMath::Milliseconds(engine->Time().LocalNow()) : 0;
}

void GamePause::Set(bool on) {
  State& state = Get();
  // Repeating the current state must not move pausedAt or add a second span.
  if (on != state.on) {
    const std::int64_t now = NowMs();
    if (on) {
      state.pausedAt = now;
    } else {
      // A clock set back during the pause gives an empty span, not a negative one.
      state.pauses.push_back({state.pausedAt, std::max(now, state.pausedAt)});
      if (state.pauses.size() > kKeptPauses) state.pauses.pop_front();
    }
  }
  state.on = on;
  if (Engine* engine = Engine::CurrentOrNull()) engine->Time().SetTimeScale(on ? 0.0F : 1.0F);
}

std::int64_t GamePause::PlayedMilliseconds(const LocalDateTime& since) {
  return PlayedBetween(LocalTimeMath::Milliseconds(since), NowMs());
}

std::int64_t GamePause::PlayedBetween(std::int64_t fromMs, std::int64_t toMs) {
  if (toMs <= fromMs) return 0;
  // For 1000 to 5000, a pause from 4000 to 7000 counts 1000; one wholly outside comes out negative
  // and counts 0.
  const auto overlap = [fromMs, toMs](std::int64_t a, std::int64_t b) {
    return std::max<std::int64_t>(0, std::min(b, toMs) - std::max(a, fromMs));
  };
  const State* state = Singletons::Find<State>();
  if (state == nullptr) return toMs - fromMs;
  std::int64_t paused = 0;
  for (const Span& span : state->pauses)
    paused += overlap(span.from, span.to);
  if (state->on) paused += overlap(state->pausedAt, toMs);
  return std::max<std::int64_t>(0, toMs - fromMs - paused);
}

}  // namespace tobbel
