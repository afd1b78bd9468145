// The latency a child feels: from the first picture of a move to the hero's move starting in the
// game. The whole road in process on made footage, the picture folder as the camera at 30 or 15
// pictures a second (the argument) of a game clock that follows the wall clock (60 frames a
// second), the stand-in service in --vision mode timing the frames by their arrival. Per kind of
// move: the median and the worst, in ms and in camera pictures, to the stage's action event (a
// squat only gives ACTION_DOWN, which the stage logs). Goal: under 100 ms. With them, the
// latency budget: how long the frames spent on each stage of the road (stage_*).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/ENUM_EVENT.h"
#include "app/FrameStages.h"
#include "support/EventLog.h"
#include "support/MoveLog.h"
#include "support/VisionRoad.h"

namespace tobbel {
namespace {

std::string_view ActionOf(const std::string& move) {
  if (move == "jump") return ENUM_EVENT::ACTION_UP;
  if (move == "squat") return ENUM_EVENT::ACTION_DOWN;
  if (move == "left") return ENUM_EVENT::ACTION_LEFT;  // the child's left: the hero's left
  if (move == "right") return ENUM_EVENT::ACTION_RIGHT;
  return {};
}

// Moves 1.5 s apart after the lock and the opening flight; each kind three times.
std::string Script() {
  std::string script = "3.5 wave\n";
  const char* kinds[] = {"right", "jump", "left", "squat"};
  double at = 12.0;
  for (int round = 0; round < 3; ++round) {
    for (const char* kind : kinds) {
      script += std::to_string(at) + " " + kind + "\n";
      at += 1.5;
    }
  }
  return script;
}

// The service's stamps of one frame (tobbel-recognizer --timings).
struct ServiceTimes {
  double arrived;
  double looked;
  double answered;
  double sent;
};

std::vector<ServiceTimes> ReadTimings(const std::filesystem::path& file) {
  std::vector<ServiceTimes> out;
  std::ifstream in(file);
  ServiceTimes t{};
  while (in >> t.arrived >> t.looked >> t.answered >> t.sent)
    out.push_back(t);
  return out;
}

// Each stage of the frames handled in the run, in seconds: the picture due to taken (capture),
// encoded, in the service (send), looked at (infer: waiting for the worker, decoding and the
// pose model), its reply in the game (reply), handled by the pump (pump), the hero moved (hero,
// for the frames that moved it); and the whole, camera to hero.
void AddStages(test::VisionRoad& road, const std::vector<FrameStages::Frame>& frames,
               std::map<std::string, std::vector<double>>& stages) {
  const std::vector<ServiceTimes> service = ReadTimings(road.TimingsFile());
  std::size_t next = 0;
  for (const FrameStages::Frame& f : frames) {
    const auto& at = f.at;
    if (!at[FrameStages::Encoded] || !at[FrameStages::Replied] || !at[FrameStages::Handled])
      continue;
    // The service's line for this frame: the one that came between its encoding and its reply.
    while (next < service.size() && service[next].arrived < *at[FrameStages::Encoded])
      ++next;
    if (next == service.size() || service[next].sent > *at[FrameStages::Replied]) continue;
    const ServiceTimes& s = service[next++];
    const double capture = f.gameTime - road.PictureDueAt(f.gameTime);
    stages["capture"].push_back(capture);
    stages["encode"].push_back(*at[FrameStages::Encoded] - *at[FrameStages::Taken]);
    stages["send"].push_back(s.arrived - *at[FrameStages::Encoded]);
    stages["infer"].push_back(s.answered - s.arrived);
    stages["reply"].push_back(*at[FrameStages::Replied] - s.answered);
    stages["pump"].push_back(*at[FrameStages::Handled] - *at[FrameStages::Replied]);
    double whole = capture + *at[FrameStages::Handled] - *at[FrameStages::Taken];
    if (at[FrameStages::Hero]) {
      stages["hero"].push_back(*at[FrameStages::Hero] - *at[FrameStages::Handled]);
      whole += *at[FrameStages::Hero] - *at[FrameStages::Handled];
    }
    stages["total"].push_back(whole);
  }
}

void BM_VisionMoveToHero(benchmark::State& state) {
  const auto fps = static_cast<double>(state.range(0));
  std::map<std::string, std::vector<double>> latencies;  // by move, in seconds
  std::map<std::string, std::vector<double>> stages;     // by stage, in seconds
  int missed = 0;
  for (auto _ : state) {
    FrameStages::Shared().Clear();
    test::VisionRoad road("tobbel-vision-latency", Script(), test::VisionRoad::Clock::RealTime,
                          fps);
    if (!road.Error().empty()) {
      state.SkipWithError(road.Error().c_str());
      return;
    }
    test::MoveLog events;
    const std::vector<test::VisionRoad::Move>& truth = road.Truth();
    const double footageEnd = truth.back().seconds + 1.5;
    std::vector<FrameStages::Frame> frames;  // taken every frame: the stamps keep a few hundred
    (void)road.Until(
        [&] {
          for (FrameStages::Frame& f : FrameStages::Shared().Take())
            frames.push_back(f);
          return road.DueTime(0.0) >= 0.0 && road.Run().Now() > road.DueTime(footageEnd);
        },
        90.0);
    for (std::size_t i = 0; i < truth.size(); ++i) {
      const std::string_view action = ActionOf(truth[i].move);
      if (action.empty()) continue;
      const double from = road.DueTime(truth[i].seconds);
      const double until =
          i + 1 < truth.size() ? road.DueTime(truth[i + 1].seconds) : road.DueTime(footageEnd);
      const std::vector<test::SeenEvent> seen = events.Named(action);
      const auto first = std::find_if(seen.begin(), seen.end(), [&](const test::SeenEvent& e) {
        return e.time >= from && e.time < until;
      });
      if (first == seen.end()) {
        ++missed;
        continue;
      }
      latencies[truth[i].move].push_back(first->time - from);
    }
    AddStages(road, frames, stages);
  }
  // The budget's table, in microseconds: the median and the 90th percentile of each stage.
  for (auto& [stage, values] : stages) {
    std::sort(values.begin(), values.end());
    state.counters["stage_" + stage + "_median_us"] = values[values.size() / 2] * 1e6;
    state.counters["stage_" + stage + "_p90_us"] = values[values.size() * 9 / 10] * 1e6;
  }
  if (!stages.empty()) state.counters["stage_frames"] = static_cast<double>(stages["total"].size());
  for (auto& [move, values] : latencies) {
    std::sort(values.begin(), values.end());
    const double median = values[values.size() / 2];
    const double worst = values.back();
    state.counters[move + "_median_ms"] = median * 1000.0;
    state.counters[move + "_worst_ms"] = worst * 1000.0;
    state.counters[move + "_median_pictures"] = median * fps;
    state.counters[move + "_worst_pictures"] = worst * fps;
    state.counters[move + "_n"] = static_cast<double>(values.size());
  }
  state.counters["missed"] = missed;
}
BENCHMARK(BM_VisionMoveToHero)->Arg(30)->Arg(15)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tobbel
