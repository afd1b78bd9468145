#pragma once

#include <string>
#include <vector>

#include "platform/core/ManualClock.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Behaviour.h"

namespace tobbel::test {

// An engine on a fixed 1/60 s step, for driving frames in tests.
struct EngineFixture {
  ManualClock clock;
  Engine engine{clock};

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(1.0 / 60.0);
      engine.Step();
    }
  }
  // The frames of that much game time, rounded to whole frames.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  Node* Add(const std::string& name) { return engine.GetScene().Add(std::make_unique<Node>(name)); }
};

// A behaviour that writes every callback it receives into a shared list.
class Recorder : public Behaviour {
 public:
  Recorder(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  void Start() override { Note("Start"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Note(const std::string& what) { log_.push_back(tag_ + "." + what); }

 private:
  std::vector<std::string>& log_;
  std::string tag_;
};

}  // namespace tobbel::test
