#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tobbel::recognizer {

class VisionAnswers;

// What the stand-in service answers to each frame: the scripted replies first, in order, then the
// automatic ones (find: one box in the middle; lock: not locked for the first lockAfter lock
// frames, then locked; action: the box with no action, or the listed actions one every
// actionEvery action frames; with VisionAnswers, what it sees in the picture).
class ReplyPlan {
 public:
  struct Step {
    enum class Kind { Reply, Close, Delay } kind = Kind::Reply;
    std::vector<std::uint8_t> packet;  // Reply
    double seconds = 0.0;              // Delay
  };
  struct Settings {
    int lockAfter = 30;
    std::vector<std::int32_t> actions;
    int actionEvery = 30;
    // The body box of the automatic replies: x1, y1, x2, y2 (a child in the middle).
    std::array<float, 4> box{0.35F, 0.2F, 0.65F, 0.9F};
    VisionAnswers* vision = nullptr;  // not owned
  };

  explicit ReplyPlan(Settings settings) : settings_(std::move(settings)) {}

  // Reads a script: one line per step ("106 0.3 0.2 0.7 0.9 20003", "106 lost -1",
  // "102 x1 y1 x2 y2 ...", "104 1 x1 y1 x2 y2 ...", "110 3", "close", "delay 2.5"); '#' starts a
  // comment. A room check (110) goes out with the reply after it.
  // Empty on success, else the fault with its line number.
  [[nodiscard]] std::string LoadScript(const std::string& text);

  // The steps for one frame of this code: any delays and then a reply or a close.
  [[nodiscard]] std::vector<Step> Next(std::uint16_t frameCode,
                                       std::span<const std::uint8_t> picture = {});

 private:
  [[nodiscard]] std::vector<std::vector<std::uint8_t>> Auto(std::uint16_t frameCode,
                                                            std::span<const std::uint8_t> picture);

  Settings settings_;
  std::vector<Step> script_;
  std::size_t scriptAt_ = 0;
  int lockFrames_ = 0;
  int actionFrames_ = 0;
  std::size_t nextAction_ = 0;
};

}  // namespace tobbel::recognizer
