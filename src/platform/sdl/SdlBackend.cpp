/*
 * Joins an SDL window to a running engine and takes it off again at the end. Open starts SDL, then
 * the window, then the input and renderer that depend on it, and finally hands the engine and the
 * Screen, DeviceInfo and AudioBackend globals pointers or callbacks into these objects. Those
 * receivers get raw pointers and references, so the destructor withdraws them before it frees what
 * they point to. A missing sound device doesn't fail Open, while a failed SDL or window start
 * does.
 */
#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/audio/AudioBackend.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Log.h"
#include "platform/device/Screen.h"
#include "platform/frame/Engine.h"
#include "platform/sdl/PictureSizes.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SdlMixerAudioBackend.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/WindowFullscreen.h"

namespace tobbel {
namespace {

void ApplySleepTimeout(int timeout) {
  if (timeout == Screen::kNeverSleep) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

// Two decimals, rounded: 16.6667 becomes "16.67".
std::string Milliseconds(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", ms);
  return text;
}

}  // namespace

SdlBackend::SdlBackend(Engine& engine) : engine_(engine) {}

std::unique_ptr<SdlBackend> SdlBackend::Open(Engine& engine, const ToastOverlay* toast,
                                             InputBackend* script, const Settings& settings,
                                             std::string& error) {
  // From here on an early return runs the destructor on a half-built object, which is why it tests
  // the members before using them.
  std::unique_ptr<SdlBackend> backend(new SdlBackend(engine));
  backend->library_ = SdlLibrary::Start(error);
  if (!backend->library_) return nullptr;
  backend->window_ = SdlWindow::Open(settings.window, error);
  if (!backend->window_) return nullptr;
  backend->input_ = std::make_unique<SdlInput>(script);
  backend->renderer_ =
      std::make_unique<SdlRenderer>(*backend->window_, engine.GetScene(), engine.Time(), toast,
                                    ScreenshotSchedule(settings.screenshots));

  engine.GetInput().SetBackend(backend->input_.get());
  engine.SetRenderer(backend->renderer_.get());
  // The lambda holds a reference into the renderer, so it must be withdrawn before the renderer is
  // freed. A picture without a size stays nullopt instead of becoming 0 by 0.
  engine.HitTest().SetPictureSizes([&pictures = backend->renderer_->Pictures()](
                                       std::string_view path) -> std::optional<Canvas::Vec2> {
    const std::optional<PictureSizes::Size> size = pictures.NaturalSize(path);
    if (!size) return std::nullopt;
    return Canvas::Vec2{static_cast<float>(size->width), static_cast<float>(size->height)};
  });
  Screen::SetSleepHook(ApplySleepTimeout);
  SDL_Window* sdlWindow = backend->window_->Window();
  // The window may have opened in full screen already, so its real state is noted before any
  // switch is asked for.
  Screen::NoteFullscreen(WindowFullscreen::Covers(sdlWindow));
  Screen::SetFullscreenHook([sdlWindow](bool fullscreen) {
    if (SDL_SetWindowFullscreen(sdlWindow, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      Log::Error(std::string("window: full screen not changed: ") + SDL_GetError());
    }
    // Read back from the window, not taken from the request: after a failed switch the noted state
    // still matches the screen.
    Screen::NoteFullscreen(WindowFullscreen::Covers(sdlWindow));
  });
  Screen::SetFullscreenQuery([sdlWindow] { return WindowFullscreen::Covers(sdlWindow); });
  // Applies the timeout that was set before the hook existed.
  ApplySleepTimeout(Screen::SleepTimeout());

  int width = 0;
  int height = 0;
  backend->window_->OutputSize(width, height);
  SDL_DisplayMode mode{};
  // A failed display index is negative, which makes this call fail too, so both errors end in the
  // fallback to the window's output size.
  if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(backend->window_->Window()), &mode) ==
      0) {
    DeviceInfo::Shared().SetScreenSize(mode.w, mode.h);
  } else {
    DeviceInfo::Shared().SetScreenSize(width, height);
  }
  // A machine without a sound device still plays, silently.
  std::string audioError;
  backend->audio_ = SdlMixerAudioBackend::Open(audioError);
  if (backend->audio_) {
    // The backend that was installed before is kept, so that the destructor can put it back.
    backend->previousAudio_ = AudioBackend::Install(backend->audio_.get());
  } else {
    Log::Debug("audio: none, playing silently: " + audioError);
  }

  const std::string rendererName = backend->window_->RendererName();
  DeviceInfo::Shared().SetGraphicsDevice(rendererName, 0);
  Log::Debug("window: " + std::to_string(width) + "x" + std::to_string(height) + ", " +
             SDL_GetCurrentVideoDriver() + " video, " + rendererName + " renderer (" +
             backend->window_->ChoiceReason() + ")");
  return backend;
}

SdlBackend::~SdlBackend() {
  if (renderer_) {
    engine_.SetRenderer(nullptr);
    // The counts and statistics live in the renderer, so they are logged before it is reset.
    const SdlRenderer::Presents& presents = renderer_->PresentCounts();
    Log::Debug("render: " + renderer_->Stats().Summary() + "; presented whole " +
               std::to_string(presents.whole) + ", by damage " + std::to_string(presents.damaged) +
               ", unchanged " + std::to_string(presents.unchanged) +
               "; max after the first second " + Milliseconds(renderer_->Stats().SettledMaxMs()) +
               " ms");
    for (const ScreenshotSchedule::Shot& shot : renderer_->Screenshots().Remaining()) {
      Log::Error("screenshot " + shot.file.string() + " not taken: the run ended before " +
                 std::to_string(shot.seconds) + " s");
    }
  }
  if (input_) engine_.GetInput().SetBackend(nullptr);
  engine_.HitTest().SetPictureSizes(nullptr);
  if (audio_) {
    // Swapped out first, so that no sound call can reach the backend while it closes.
    AudioBackend::Install(previousAudio_);
    audio_.reset();  // before SDL goes
  }
  // The full-screen callbacks hold the raw SDL window and must be gone before window_ is reset.
  if (library_) {
    Screen::SetSleepHook(nullptr);
    Screen::SetFullscreenHook(nullptr);
    Screen::SetFullscreenQuery(nullptr);
  }
  // Members go in reverse: renderer (its textures) before the window, SDL last.
  renderer_.reset();
  input_.reset();
  window_.reset();
}

}  // namespace tobbel
