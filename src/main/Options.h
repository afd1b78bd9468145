#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/sdl/RendererChoice.h"

namespace tobbel {

// The program's command line. Every flag takes "--flag value" or "--flag=value"; a flag given
// twice keeps its last value (--screenshot-at adds one more each time). A word after a value-taking
// flag that itself starts with "--" is taken as a forgotten value, not as the value, so "--server
// --debug" is an error.
class Options {
 public:
  enum class Action { Run, Help, Version };

  struct Camera {
    enum class Kind {
      Auto,       // v4l2 when a capture device exists, else synthetic
      Synthetic,  // generated pictures
      V4l2,       // location: the device, empty for the first one
      Images,     // location: a folder of pictures played in name order
    };
    Kind kind = Kind::Auto;
    std::string location;
  };

  // --scene: which scene runs.
  enum class Scene { Main, CameraTest, ActionTest };

  // --screenshot-at SECONDS:FILE: the window's frame saved as a PNG at that game time.
  struct Screenshot {
    double seconds = 0.0;
    std::filesystem::path file;
  };

  struct WindowSize {
    int width = 1280;
    int height = 720;
  };

  // Looks up an environment variable; nullptr when it is unset.
  using Environment = std::function<const char*(const char*)>;

  static constexpr int kUsageExitCode = 2;

  // Reads the arguments after the program name. On a bad command line returns nullopt and
  // puts a one-line message naming the flag (and the value) in error. --help and --version end
  // the reading where they stand.
  [[nodiscard]] static std::optional<Options> Parse(std::span<const std::string> args,
                                                    std::string& error,
                                                    const Environment& environment);
  [[nodiscard]] static std::optional<Options> Parse(std::span<const std::string> args,
                                                    std::string& error);

  // The front door of the program: the options to run with, or the exit code to leave with
  // after --help or --version (text on out) or a usage error (one line on err).
  [[nodiscard]] static std::variant<Options, int> Read(std::span<const std::string> args,
                                                       std::ostream& out, std::ostream& err);

  // One line per flag.
  [[nodiscard]] static std::string HelpText();
  [[nodiscard]] static std::string VersionText();
  // $XDG_DATA_HOME/tobbel, or ~/.local/share/tobbel when that is unset, empty or relative.
  [[nodiscard]] static std::filesystem::path DefaultDataDir(const Environment& environment);

  [[nodiscard]] Action GetAction() const { return action_; }
  [[nodiscard]] bool Headless() const { return headless_; }
  [[nodiscard]] const Camera& GetCamera() const { return camera_; }
  [[nodiscard]] const std::filesystem::path& DataDir() const { return dataDir_; }
  [[nodiscard]] const std::string& Server() const { return server_; }
  [[nodiscard]] const std::string& UpdateInfoHost() const { return updateInfoHost_; }
  [[nodiscard]] const std::string& FallbackRecognition() const { return fallbackRecognition_; }
  // The tree given by --resources; nullopt for the default one (see ResourceTree).
  [[nodiscard]] const std::optional<std::filesystem::path>& Resources() const { return resources_; }
  [[nodiscard]] const std::optional<std::filesystem::path>& InputScript() const {
    return inputScript_;
  }
  [[nodiscard]] std::optional<double> QuitAfter() const { return quitAfter_; }
  [[nodiscard]] bool Debug() const { return debug_; }
  // --verbose: the debug log on stderr too.
  [[nodiscard]] bool Verbose() const { return verbose_; }
  [[nodiscard]] const std::optional<std::filesystem::path>& LogFile() const { return logFile_; }
  // With both --fullscreen and --window the window size is the one used on leaving fullscreen.
  [[nodiscard]] bool Fullscreen() const { return fullscreen_; }
  [[nodiscard]] WindowSize Window() const { return window_; }
  [[nodiscard]] RendererChoice::Mode Renderer() const { return renderer_; }
  // Every --screenshot-at, in the order given (the flag adds one each time).
  [[nodiscard]] const std::vector<Screenshot>& Screenshots() const { return screenshots_; }
  [[nodiscard]] Scene GetScene() const { return scene_; }
  // The scene's template: "Scenes/Main", "Scenes/CameraTest" or "Scenes/ActionTest".
  [[nodiscard]] static const char* SceneTemplate(Scene scene);

 private:
  struct Flag;
  [[nodiscard]] static std::span<const Flag> Flags();

  Options() = default;

  Action action_ = Action::Run;
  bool headless_ = false;
  Camera camera_;
  std::filesystem::path dataDir_;
  std::string server_;
  std::string updateInfoHost_;
  bool serverGiven_ = false;
  bool updateInfoHostGiven_ = false;  // else it follows --server
  std::string fallbackRecognition_;
  std::optional<std::filesystem::path> resources_;
  std::optional<std::filesystem::path> inputScript_;
  std::optional<double> quitAfter_;
  bool debug_ = false;
  bool verbose_ = false;
  std::optional<std::filesystem::path> logFile_;
  bool fullscreen_ = false;
  WindowSize window_;
  RendererChoice::Mode renderer_ = RendererChoice::Mode::Auto;
  std::vector<Screenshot> screenshots_;
  Scene scene_ = Scene::Main;
};

}  // namespace tobbel
