#include "main/Program.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <variant>
#include <vector>

#include "app/Diagnostics.h"
#include "app/NativeAndroidAPI.h"
#include "flow/Launcher.h"
#include "level/ConfigChecker.h"
#include "main/DataFolderLock.h"
#include "main/GameComponents.h"
#include "main/GameServices.h"
#include "main/MainScene.h"
#include "main/Options.h"
#include "main/QuitSignals.h"
#include "main/ResourceTree.h"
#include "main/TerminalWords.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/CameraSource.h"
#include "platform/camera/CameraSources.h"
#include "platform/core/SystemClock.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Log.h"
#include "platform/device/ToastOverlay.h"
#include "platform/frame/Engine.h"
#include "platform/frame/EngineComponents.h"
#include "platform/frame/FrameLoop.h"
#include "platform/input/ScriptedInput.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PersistentStore.h"
#include "recognition/SocketManager.h"
#include "usagelog/DataLogManagerForCore.h"

namespace tobbel {
namespace {

const char* CameraName(Options::Camera::Kind kind) {
  switch (kind) {
    case Options::Camera::Kind::Auto:
      return "auto";
    case Options::Camera::Kind::Synthetic:
      return "synthetic";
    case Options::Camera::Kind::V4l2:
      return "v4l2";
    case Options::Camera::Kind::Images:
      return "images";
  }
  return "?";
}

void LogSettings(const Options& options, const std::vector<std::filesystem::path>& roots) {
  Log::Debug("start: " + Options::VersionText() + (options.Headless() ? " headless" : ""));
  Log::Debug("data dir: " + options.DataDir().string());
  std::string where;
  for (const std::filesystem::path& root : roots)
    where += (where.empty() ? "" : ", ") + root.string();
  Log::Debug("resources: " + where);
  Log::Debug("server: " + options.Server() + ", update info: " + options.UpdateInfoHost() +
             ", fallback recognition: " + options.FallbackRecognition());
  const Options::Camera& camera = options.GetCamera();
  Log::Debug(std::string("camera: ") + CameraName(camera.kind) +
             (camera.location.empty() ? "" : " " + camera.location));
}

// The terminal's share of the log for the run: the errors in plain words, or everything with
// --verbose. Undone, and the log file closed, however the run ends, so an in-process run leaves
// no file behind and the next one starts from the defaults.
struct LogScope {
  explicit LogScope(bool verbose) {
    Log::SetVerbose(verbose);
    Log::SetWording(&TerminalWords::For);
  }
  LogScope(const LogScope&) = delete;
  LogScope& operator=(const LogScope&) = delete;
  ~LogScope() {
    if (open) Log::SetFile(nullptr);
    Log::SetWording(nullptr);
    Log::SetVerbose(false);
  }
  bool open = false;
};

// The toast's platform side for the run; taken back however the run ends, so no later call in
// the process reaches a toast that is gone.
struct ActivityScope {
  explicit ActivityScope(ToastOverlay& toast) { NativeAndroidAPI::SetActivity(&toast); }
  ActivityScope(const ActivityScope&) = delete;
  ActivityScope& operator=(const ActivityScope&) = delete;
  ~ActivityScope() { NativeAndroidAPI::SetActivity(nullptr); }
};

// The run's camera source in the camera service, taken out however the run ends: a webcam's
// capture thread ends with the run, not at the process's exit.
struct CameraScope {
  CameraScope(Engine& engine, std::unique_ptr<CameraSource> source) : engine_(engine) {
    CameraService::Shared().SetSource(std::move(source));
    engine_.Services().Add(&CameraService::Shared());
  }
  CameraScope(const CameraScope&) = delete;
  CameraScope& operator=(const CameraScope&) = delete;
  ~CameraScope() {
    engine_.Services().Remove(&CameraService::Shared());
    CameraService::Shared().SetSource(nullptr);
  }
  Engine& engine_;
};

}  // namespace

int Program::Main(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::variant<Options, int> read = Options::Read(args, out, err);
  if (const int* exitCode = std::get_if<int>(&read)) return *exitCode;
  return Run(std::get<Options>(read), err);
}

int Program::Run(const Options& options, std::ostream& err) {
  LogScope logFile(options.Verbose());
  if (options.LogFile()) {
    if (!Log::SetFile(options.LogFile()->c_str())) {
      err << "tobbel: cannot open --log-file '" << options.LogFile()->string()
          << "': " << std::strerror(errno) << '\n';
      return Options::kUsageExitCode;
    }
    logFile.open = true;
  }
  const ResourceTree::Found tree = ResourceTree::Locate(
      options.Resources(), ResourceTree::Executable(), ResourceTree::ThisBuild());
  if (tree.roots.empty()) {
    err << "tobbel: " << tree.error << '\n';
    return tree.usage ? Options::kUsageExitCode : 1;
  }
  const AppServices app = GameServices::App();
  app.resources->SetRoot(tree.roots.front());
  for (std::size_t i = 1; i < tree.roots.size(); ++i)
    app.resources->AddRoot(tree.roots[i]);

  // Read before anything runs, so a typo in a test's script fails at once.
  std::optional<ScriptedInput> script;
  if (options.InputScript()) {
    std::string error;
    script = ScriptedInput::Load(*options.InputScript(), error);
    if (!script) {
      err << "tobbel: --input-script: " << error << '\n';
      return Options::kUsageExitCode;
    }
  }

  if (options.Headless() && !options.Screenshots().empty()) {
    err << "tobbel: --screenshot-at needs the window; it cannot be used with --headless\n";
    return Options::kUsageExitCode;
  }
  LogSettings(options, tree.roots);

  // The configuration is read once and checked whole before anything plays: a broken shipped
  // file stops here, never deep in play. Every fault is logged (on stderr too).
  if (const std::size_t faults = ConfigChecker::CheckLoaded().size(); faults != 0) {
    err << "tobbel: the configuration has " << faults << " fault(s); not starting\n";
    return 1;
  }
  // Chosen before the window opens, so a --camera folder or script that cannot be read stops
  // the run at once.
  std::string cameraError;
  std::unique_ptr<CameraSource> cameraSource = CameraSources::Make(
      CameraName(options.GetCamera().kind), options.GetCamera().location, cameraError);
  if (!cameraSource) {
    err << "tobbel: --camera: " << cameraError << '\n';
    return Options::kUsageExitCode;
  }
  // The folder is locked before the store reads it, so a second game moves nothing aside; a
  // folder not there yet is locked once the store has made it.
  DataFolderLock folderLock;
  const auto takeLock = [&] {
    if (options.DataDir().empty() || folderLock.Take(options.DataDir())) return true;
    err << "tobbel: " << folderLock.Error() << '\n';
    return false;
  };
  std::error_code noDir;
  const bool lockedBefore = std::filesystem::is_directory(options.DataDir(), noDir);
  if (lockedBefore && !takeLock()) return 1;
  // An unreadable store or a data directory that cannot be written stops the start: playing on
  // would either overwrite the saved progress or lose the session at the end (see the store).
  if (!app.store->Open(options.DataDir())) {
    err << "tobbel: " << app.store->Fault() << "; not starting (see --data-dir)\n";
    return 1;
  }
  // A HOME that does not exist is made rather than refused; the player is told where it went.
  // The data folder alone being new is only a first start.
  if (const std::filesystem::path& made = app.store->MadeFolder();
      !made.empty() && made != options.DataDir()) {
    err << "tobbel: " << made.string() << " did not exist and was made; the progress is kept in "
        << options.DataDir().string() << '\n';
  }
  if (!lockedBefore && !takeLock()) return 1;
  DeviceInfo::Shared().SetVersionName(TOBBEL_VERSION);
  DataLogManagerForCore::Ins().SetServerHosts(options.Server(), options.UpdateInfoHost());

  QuitSignals signals;
  SystemClock clock;
  Engine engine(clock);
  engine.Services().Add(&HttpClient::Shared());
  const CameraScope camera(engine, std::move(cameraSource));
  ToastOverlay toast(engine.Time());
  // Without --headless the window is the front end: when it cannot open (no display) the run
  // stops with exit 1 rather than falling back to headless unasked, which a player would take
  // for a hang.
  std::unique_ptr<SdlBackend> window;
  if (options.Headless()) {
    if (script) engine.GetInput().SetBackend(&*script);
  } else {
    SdlBackend::Settings settings;
    settings.window = {options.Window().width, options.Window().height, options.Fullscreen(),
                       options.Renderer()};
    for (const Options::Screenshot& shot : options.Screenshots())
      settings.screenshots.push_back({shot.seconds, shot.file});
    std::string error;
    window = SdlBackend::Open(engine, &toast, script ? &*script : nullptr, settings, error);
    if (!window) {
      err << "tobbel: cannot open the window: " << error
          << " (is there a display? --headless runs without one)\n";
      return 1;
    }
  }
  const ActivityScope activity(toast);
  Diagnostics::debugKeys = options.Debug();
  RegisterEngineComponents();
  GameComponents::Register(ComponentRegistry::Shared());
  const char* sceneTemplate = Options::SceneTemplate(options.GetScene());
  if (!MainScene::Build(engine.GetScene(), sceneTemplate)) {
    err << "tobbel: the resource tree '" << tree.roots.front().string() << "' has no usable "
        << (options.GetScene() == Options::Scene::Main ? "main scene" : "scene") << " \""
        << sceneTemplate << "\"\n";
    return 1;
  }
  // The action test scene has no start flow: it talks to the fallback recognition address.
  if (options.GetScene() == Options::Scene::ActionTest) {
    SocketManager::Ins().ConnectSocket(options.FallbackRecognition(), StartFlow::kRecognitionPort);
  }
  Node* root = engine.GetScene().Find("Launcher");
  if (Launcher* launcher = root != nullptr ? root->GetComponent<Launcher>() : nullptr) {
    StartFlow::Settings start;
    start.server = options.Server();
    start.fallback = options.FallbackRecognition();
    start.version = TOBBEL_VERSION;
    launcher->SetStartSettings(start);
  }

  const std::optional<double> quitAfter = options.QuitAfter();
  // Checked before each frame; "--quit-after 0" still runs one frame, so the scene starts.
  const auto stop = [&engine, &signals, quitAfter] {
    if (signals.Poll()) return true;
    const GameTime& time = engine.Time();
    return quitAfter && time.FrameCount() > 0 && time.Time() >= *quitAfter;
  };
  Log::Debug("frame loop: running");
  const std::uint64_t frames = FrameLoop::RunRealTime(engine, FrameLoop::kDefaultFps, stop);

  if (signals.Which() != 0) {
    Log::Debug("quit: signal " + std::to_string(signals.Which()));
  } else if (engine.QuitRequested()) {
    Log::Debug("quit: requested");
  } else {
    Log::Debug("quit: after " + std::to_string(engine.Time().Time()) + " s of game time");
  }
  Log::Debug("frames: " + std::to_string(frames));
  window.reset();
  engine.GetInput().SetBackend(nullptr);
  engine.Services().Remove(&HttpClient::Shared());
  return 0;
}

}  // namespace tobbel
