#pragma once

#include <memory>

#include "VisionAnswers.h"

namespace tobbel::recognizer {

// The replies of --vision: what the vision module's eyes saw in a camera frame, put in the
// packet the frame's code asks for (102 find, 104 lock, 106 or 108 action), after the room check
// (110) when the eyes have one to tell.
class VisionReplies : public VisionAnswers {
 public:
  explicit VisionReplies(std::unique_ptr<VisionEyes> eyes) : eyes_(std::move(eyes)) {}

  [[nodiscard]] std::vector<std::vector<std::uint8_t>> Answer(
      std::uint16_t code, std::span<const std::uint8_t> jpeg) override;

 private:
  [[nodiscard]] static std::vector<std::uint8_t> Reply(std::uint16_t code, const VisionSeen& seen);

  std::unique_ptr<VisionEyes> eyes_;
};

}  // namespace tobbel::recognizer
