#pragma once

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "camera/CameraControl.h"
#include "e2e/ChildProcess.h"
#include "flow/Launcher.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/ImageFolderSource.h"
#include "platform/scene/Node.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PersistentStore.h"
#include "recognition/FramedSocket.h"
#include "recognition/SocketManager.h"
#include "recognition/TestPeer.h"
#include "support/HttpTestServer.h"
#include "support/MainSceneRun.h"
#include "support/StandInService.h"
#include "support/TimedPictureSource.h"
#include "usagelog/DataLogManagerForCore.h"

namespace tobbel::test {

// The whole road on footage of tobbel-footage --photo (a real person over a real room): the main
// scene in process with the picture folder as its camera (consent given before), the stand-in
// service in --vision mode on a port of its own (the fallback address is redirected to it).
//
// Two ways to run the game's clock:
//   Lockstep: every picture sent waits (in real time) for its reply before the clock goes on, and
//   the service times the frames by their count at the footage's rate, so it sees it as taken
//   whatever the load: nothing races the wall clock.
//   RealTime: the clock follows the wall clock at 60 frames a second and the service times the
//   frames by their arrival, as the program runs; for measuring the latency a child feels.
class VisionRoad {
 public:
  enum class Clock { Lockstep, RealTime };
  static constexpr const char* kLogHost = "127.23.0.3";
  struct Move {
    double seconds = 0.0;  // footage time of the move's first picture
    std::string move;
  };

  // fps: the footage's pictures a second, made and played at that rate.
  VisionRoad(std::string_view name, const std::string& script, Clock clock,
             double fps = ImageFolderSource::kPicturesPerSecond)
      : clock_(clock),
        fps_(fps),
        dir_(std::filesystem::temp_directory_path() /
             (std::string(name) + "-footage-" + std::to_string(::getpid()))),
        run_(name) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "script.in") << script;
    const ChildProcess::Result made = ChildProcess::Run(
        TOBBEL_BIN_DIR "/tobbel-footage",
        {"--photo", "--out", (dir_ / "pictures").string(), "--script",
         (dir_ / "script.in").string(), "--size", "320x240", "--fps", std::to_string(fps)},
        std::chrono::seconds(120));
    if (made.exitCode != 0) {
      error_ = "tobbel-footage: " + made.err;
      return;
    }
    std::ifstream truth(dir_ / "pictures" / "truth.txt");
    for (std::string line; std::getline(truth, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream in(line);
      Move m;
      if (in >> m.seconds >> m.move) truth_.push_back(m);
    }
    std::string error;
    std::optional<ImageFolderSource> folder =
        ImageFolderSource::Make(dir_ / "pictures", error, fps);
    if (!folder) {
      error_ = error;
      return;
    }
    std::vector<std::string> args{"--vision", "--timings", TimingsFile().string()};
    if (clock_ == Clock::Lockstep) args.insert(args.end(), {"--fps", std::to_string(fps)});
    service_ = std::make_unique<StandInService>(args);
    if (service_->Port() <= 0) {
      error_ = "the stand-in service did not start";
      return;
    }
    {
      PersistentStore consent(run_.DataDir());
      consent.SetInt(StartFlow::kPrivacyKey, 1);
      (void)consent.Save();
    }
    auto timed = std::make_unique<TimedPictureSource>(
        std::make_unique<ImageFolderSource>(std::move(*folder)));
    starts_ = timed->Starts();
    run_.Launch([&](Engine& engine) {
      CameraService::Shared().SetSource(std::move(timed));
      engine.Services().Add(&CameraService::Shared());
      engine.Services().Add(&HttpClient::Shared());
    });
    if (!run_.Launched()) {
      error_ = "the main scene did not launch";
      return;
    }
    // The usage records go to a server of the road's own, not to the game's port on 127.0.0.1.
    DataLogManagerForCore& log = DataLogManagerForCore::Ins();
    log.SetServerHosts(kLogHost, kLogHost);
    log.SetServerPorts(logServer_.Port(), logServer_.Port());
    StartFlow::Settings start;
    // The version check fails, on an address where nobody listens: the fallback address.
    start.server = StandInService::kNobody;
    start.port = TestPeer::RefusedPort(StandInService::kNobody);
    start.fallback = StandInService::kNobody;
    run_.GetEngine().GetScene().Find("Launcher")->GetComponent<Launcher>()->SetStartSettings(start);
  }
  ~VisionRoad() {
    run_.Quit();
    CameraService::Shared().SetSource(nullptr);
    service_.reset();
    std::filesystem::remove_all(dir_);
  }
  VisionRoad(const VisionRoad&) = delete;
  VisionRoad& operator=(const VisionRoad&) = delete;

  // The service's timings of the frames it answered (see tobbel-recognizer --timings).
  [[nodiscard]] std::filesystem::path TimingsFile() const { return dir_ / "timings.txt"; }
  // The game time at which the picture the camera showed at game time t was due.
  [[nodiscard]] double PictureDueAt(double t) const {
    const double start = DueTime(0.0);
    return start + (std::floor((t - start) * fps_ + 1e-9) / fps_);
  }

  // Empty once footage, service and game are up.
  [[nodiscard]] const std::string& Error() const { return error_; }
  [[nodiscard]] const std::vector<Move>& Truth() const { return truth_; }
  [[nodiscard]] MainSceneRun& Run() { return run_; }
  // The game time at which the footage's picture at the given footage time was due; negative
  // before the camera started (or if it was restarted: the footage would not be in step).
  [[nodiscard]] double DueTime(double footageSeconds) const {
    if (!starts_ || starts_->size() != 1) return -1.0;
    return starts_->front() + footageSeconds;
  }

  // Frames until done() holds or the game time passes; false on a timeout or a reply that did
  // not come.
  bool Until(const std::function<bool()>& done, double gameSeconds) {
    const double end = run_.Now() + gameSeconds;
    auto last = std::chrono::steady_clock::now();
    while (!done()) {
      if (run_.Now() > end) return false;
      if (!redirected_ && !SocketManager::Ins().Address().empty()) {
        // The fallback connects to 10080; the service listens on a port of its own.
        SocketManager::Ins().ConnectSocket(StandInService::kHost, service_->Port());
        redirected_ = true;
      }
      if (clock_ == Clock::Lockstep) {
        run_.Frames(1);
        if (!AwaitReply()) return false;
      } else {
        const auto next = last + std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        const auto now = std::chrono::steady_clock::now();
        run_.Frame(std::chrono::duration<double>(now - last).count());
        last = now;
      }
    }
    return true;
  }

  [[nodiscard]] CameraControl* Camera() {
    Node* node = run_.GetEngine().GetScene().FindPath("Canvas/CameraView");
    return node != nullptr ? node->GetComponent<CameraControl>() : nullptr;
  }

 private:
  // A picture sent in this frame: its reply is on the queue before the clock goes on.
  bool AwaitReply() {
    const FrameGate& gate = SocketManager::Ins().Frames();
    if (Camera() == nullptr || gate.IsOpen() || gate.SentAt() != run_.Now()) return true;
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < guard) {
      const std::shared_ptr<FramedSocket> socket = SocketManager::Ins().Client();
      if (!socket || !socket->IsConnected) return true;  // nothing will come: the game copes
      if (socket->PackageQuene.Count() > 0) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    error_ = "no reply to the picture sent at " + std::to_string(run_.Now());
    return false;
  }

  Clock clock_;
  double fps_;
  HttpTestServer logServer_{0, kLogHost};
  std::filesystem::path dir_;
  MainSceneRun run_;
  std::string error_;
  std::vector<Move> truth_;
  std::unique_ptr<StandInService> service_;
  std::shared_ptr<const std::vector<double>> starts_;
  bool redirected_ = false;
};

}  // namespace tobbel::test
