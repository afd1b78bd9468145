#include "platform/sdl/SdlLibrary.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace tobbel {

std::unique_ptr<SdlLibrary> SdlLibrary::Start(std::string& error) {
  // SDL turns the screen saver off by default; the game's own sleep setting decides instead.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The software renderer presents through the window system's own framebuffer, not through
  // a GL texture (which under Xvfb is Mesa's software GL, many times slower).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Scaled pictures and texts are smoothed.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<SdlLibrary> library(new SdlLibrary());
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    error = std::string("SDL_image: ") + IMG_GetError();
    return nullptr;
  }
  library->image_ = true;
  if (TTF_Init() != 0) {
    error = std::string("SDL_ttf: ") + TTF_GetError();
    return nullptr;
  }
  library->ttf_ = true;
  return library;
}

SdlLibrary::~SdlLibrary() {
  if (ttf_) TTF_Quit();
  if (image_) IMG_Quit();
  SDL_Quit();
}

}  // namespace tobbel
