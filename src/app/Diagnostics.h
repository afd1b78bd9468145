#pragma once

#include <atomic>
#include <cstdint>

namespace tobbel {

// What the developers' panel shows about the recognition road, kept below every subsystem so
// that the camera and the socket (its threads among them) write it without knowing the panel.
struct Diagnostics {
  // Milliseconds of the local clock, each one whole 64-bit value: a picture taken, its packet on
  // the wire, the reply received.
  static inline std::atomic<std::int64_t> imgStartTime{0};
  static inline std::atomic<std::int64_t> imgSentTime{0};
  static inline std::atomic<std::int64_t> imgRecieveTime{0};

  // The panel's destructive and level-skipping keys; set from --debug at start-up.
  static inline bool debugKeys = false;
};

}  // namespace tobbel
