#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tobbel::recognizer {

// The stand-in service's answers by what it sees, as the reply plan asks for them.
class VisionAnswers {
 public:
  virtual ~VisionAnswers() = default;
  // The reply packets, in the order they go: the room check (when there is one) before the
  // frame's reply. None for a code that is no camera frame.
  [[nodiscard]] virtual std::vector<std::vector<std::uint8_t>> Answer(
      std::uint16_t code, std::span<const std::uint8_t> jpeg) = 0;
};

// What the vision saw in one camera frame, for the program to put in its reply.
struct VisionSeen {
  bool frame = false;                       // false: the code is no camera frame
  std::vector<std::array<float, 4>> boxes;  // find and lock: the people; action: the child
  bool locked = false;
  std::int32_t action = -1;
  std::optional<std::int32_t> room;  // find and lock: the room check to tell, if any
};

// The eyes themselves live in the vision module (tobbel-recognizer-vision.so), which only
// --vision opens: --auto and --script load none of the vision libraries.
class VisionEyes {
 public:
  virtual ~VisionEyes() = default;
  virtual VisionSeen See(std::uint16_t code, std::span<const std::uint8_t> jpeg) = 0;
};

// What --vision passes to the module.
struct VisionSettings {
  std::string modelDir;
  std::string debugFolder;  // empty: no debug pictures
  double countedFps = 0.0;  // 0: frames timed by their arrival
  std::string replay;       // a folder for --replay
  double replayFps = 30.0;
};

// The module's two entry points, looked up by these names.
constexpr const char* kVisionOpenSymbol = "tobbel_vision_open";
constexpr const char* kVisionReplaySymbol = "tobbel_vision_replay";
// Returns the eyes, or null with the reason in error.
using VisionOpen = VisionEyes* (*)(const VisionSettings& settings, std::string& error);
// Runs --replay; the program's exit code.
using VisionReplay = int (*)(const VisionSettings& settings);

}  // namespace tobbel::recognizer
