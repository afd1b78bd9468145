#pragma once

#include <memory>
#include <string>

namespace tobbel {

// SDL with its video, events and game-controller parts, SDL_image and SDL_ttf, started for the
// life of this object. One at a time.
class SdlLibrary {
 public:
  // Null with SDL's reason in error when any part cannot start (no display, for one).
  [[nodiscard]] static std::unique_ptr<SdlLibrary> Start(std::string& error);
  ~SdlLibrary();
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;

 private:
  SdlLibrary() = default;
  bool image_ = false;
  bool ttf_ = false;
};

}  // namespace tobbel
