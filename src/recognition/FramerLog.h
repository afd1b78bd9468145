#pragma once

#include <string_view>

#include "protocol/PacketFramer.h"

namespace tobbel {

// The framer's lines in the game's log: its errors always, its header trace on the socket's
// channel (silent unless switched on).
class FramerLog final : public PacketFramer::Lines {
 public:
  void Error(std::string_view line) override;
  [[nodiscard]] bool Tracing() const override;
  void Trace(std::string_view line) override;
};

}  // namespace tobbel
