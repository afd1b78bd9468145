#pragma once

#include <memory>
#include <string>

#include "FrameSummary.h"
#include "ReplyPlan.h"

namespace tobbel::recognizer {

// The stand-in recognition service's network side: listens, serves one game at a time (a new
// connection replaces the old one), frames what the game sends, records every frame in the
// summary and answers by the plan. Runs on the calling thread until SIGINT/SIGTERM or the run
// time is over.
//
// The I/O runs on the calling thread; the pictures are looked at on one worker thread (plan and
// summary are the worker's alone), so one client's slow picture never holds the network. A
// client whose frames wait for the worker past kMaxWaitingFrameBytes is not read from until
// they are done (TCP holds it back); one that leaves more than kMaxWaitingReplies replies (or
// kMaxWaitingReplyBytes) unread is dropped.
class RecognizerServer {
 public:
  // Camera frames are larger than replies; any camera picture fits in this.
  static constexpr std::uint32_t kMaxFrameBytes = 8 * 1024 * 1024;
  static constexpr std::size_t kMaxWaitingFrameBytes = 2 * kMaxFrameBytes;
  static constexpr std::size_t kMaxWaitingReplies = 256;
  static constexpr std::size_t kMaxWaitingReplyBytes = 4 * 1024 * 1024;

  struct Settings {
    std::string listen = "127.0.0.1";
    int port = 10080;
    std::string portFile;   // the port actually bound is written here (for --port 0)
    double runSeconds = 0;  // 0: until a signal
    // One line per camera frame answered: "arrived looked answered sent", seconds of the steady
    // clock (shared by the processes of one machine), for the game's latency budget.
    std::string timingsFile;
  };

  RecognizerServer(Settings settings, ReplyPlan& plan, FrameSummary& summary);
  ~RecognizerServer();
  RecognizerServer(const RecognizerServer&) = delete;
  RecognizerServer& operator=(const RecognizerServer&) = delete;

  // 0 after a clean stop; 1 when it cannot listen.
  int Run();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tobbel::recognizer
