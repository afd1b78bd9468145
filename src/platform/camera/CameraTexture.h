#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/camera/CameraPicture.h"
#include "platform/camera/CameraService.h"

namespace tobbel {

class CameraService;
class CameraStream;

// A camera's live picture, as game code sees it: opened on a device of the CameraService's
// source by name, played and paused; every frame the service's pump tells whether a new picture
// arrived. The picture is the texture's own buffer, reused from picture to picture: reading it
// allocates nothing. A RawImage can show it (the preview).
//
// Main thread only. The texture must not outlive the service it was made with.
class CameraTexture {
 public:
  // device: a name from CameraService::Devices(), empty for the source's first device; a size
  // of 0 asks for the source's default (640 x 480).
  explicit CameraTexture(std::string device = {}, int requestedWidth = 0, int requestedHeight = 0,
                         CameraService& service = CameraService::Shared());
  ~CameraTexture();
  CameraTexture(const CameraTexture&) = delete;
  CameraTexture& operator=(const CameraTexture&) = delete;

  // Opens the device on the first call; an open that fails is logged and leaves the texture
  // stopped (a later Play tries again).
  void Play();
  void Pause();
  [[nodiscard]] bool IsPlaying() const { return playing_; }

  // The picture's size once the device is open, 0 before.
  [[nodiscard]] int Width() const;
  [[nodiscard]] int Height() const;
  [[nodiscard]] bool DidUpdateThisFrame() const { return didUpdate_; }
  [[nodiscard]] int VideoRotationAngle() const;
  [[nodiscard]] bool VideoVerticallyMirrored() const;
  [[nodiscard]] const std::string& DeviceName() const { return device_; }

  // Copies the current picture (RGBA, rows top to bottom) into the caller's buffer, which
  // must hold exactly Width() * Height() * 4 bytes. False, copying nothing, when it does not
  // or no picture has arrived yet.
  bool ReadPixels(std::span<std::uint8_t> rgba) const;
  // The current picture itself, valid until the next pump; empty before the first.
  [[nodiscard]] std::span<const std::uint8_t> Pixels() const { return picture_.rgba; }
  [[nodiscard]] int PictureWidth() const { return picture_.width; }
  [[nodiscard]] int PictureHeight() const { return picture_.height; }
  // Grows by one with every new picture (a renderer uploads again when it changes).
  [[nodiscard]] std::uint64_t PictureVersion() const { return version_; }

 private:
  friend class CameraService;
  void Advance(double time);
  void Detach();

  CameraService* service_;
  std::string device_;
  int requestedWidth_;
  int requestedHeight_;
  std::unique_ptr<CameraStream> stream_;
  CameraPicture picture_;
  std::uint64_t version_ = 0;
  bool playing_ = false;
  bool started_ = false;  // the stream was started and has not been stopped since
  bool didUpdate_ = false;
};

}  // namespace tobbel
