#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "platform/camera/CameraTexture.h"
#include "platform/device/Log.h"
#include "platform/device/ToastOverlay.h"
#include "platform/frame/GameTime.h"
#include "platform/scene/RawImage.h"
#include "platform/sdl/FontFile.h"
#include "platform/sdl/SdlWindow.h"

namespace tobbel {
namespace {

constexpr std::uint64_t kKeepPixelFrames = 60;

Uint8 Channel(float value) {
  return static_cast<Uint8>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F));
}

void Tint(SDL_Texture* texture, const DrawCommand::Color& color) {
  SDL_SetTextureColorMod(texture, Channel(color[0]), Channel(color[1]), Channel(color[2]));
  SDL_SetTextureAlphaMod(texture, Channel(color[3]));
}

void Copy(SDL_Renderer* renderer, SDL_Texture* texture, const DrawCommand& command, float width,
          float height) {
  const SDL_FRect target = {command.centerX - (width * 0.5F), command.centerY - (height * 0.5F),
                            width, height};
  int flip = SDL_FLIP_NONE;
  if (command.flipX) flip |= SDL_FLIP_HORIZONTAL;
  if (command.flipY) flip |= SDL_FLIP_VERTICAL;
  if (command.angle == 0.0F && flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(renderer, texture, nullptr, &target);
  } else {
    SDL_RenderCopyExF(renderer, texture, nullptr, &target, command.angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
  }
}

}  // namespace

SdlRenderer::SdlRenderer(SdlWindow& window, Scene& scene, const GameTime& time,
                         const ToastOverlay* toast, ScreenshotSchedule screenshots)
    : window_(window),
      scene_(scene),
      time_(time),
      toast_(toast),
      screenshots_(std::move(screenshots)),
      pictures_(window.Renderer()),
      fonts_(FontFile::Find().value_or(std::filesystem::path())),
      texts_(window.Renderer(), fonts_),
      glyphs_(window.Renderer(), fonts_),
      builder_(pictures_) {}

SdlRenderer::~SdlRenderer() {
  for (const auto& [id, pixels] : pixelTextures_)
    SDL_DestroyTexture(pixels.texture);
}

void SdlRenderer::Render() {
  const auto start = std::chrono::steady_clock::now();
  SDL_Renderer* renderer = window_.Renderer();
  int width = 0;
  int height = 0;
  window_.OutputSize(width, height);
  builder_.Build(scene_, width, height, toast_ != nullptr ? toast_->Visible() : std::string_view());

  const std::vector<DrawCommand>& commands = builder_.Commands();
  // A first picture that hides the whole window (the sky) makes clearing it wasted work.
  if (commands.empty() || !CoversWindow(commands.front(), width, height)) {
    const Camera::Color& sky = builder_.Background();
    SDL_SetRenderDrawColor(renderer, Channel(sky[0]), Channel(sky[1]), Channel(sky[2]), 255);
    SDL_RenderClear(renderer);
  }
  DrawCommand::Clip clip;
  for (const DrawCommand& command : commands) {
    if (command.clip != clip) {
      clip = command.clip;
      const SDL_Rect rect = {clip.x, clip.y, clip.width, clip.height};
      SDL_RenderSetClipRect(renderer, clip.on ? &rect : nullptr);
    }
    // Wholly cut away: nothing to draw (an empty clip rect would mean no clip to SDL).
    if (clip.on && (clip.width == 0 || clip.height == 0)) continue;
    Draw(command);
  }
  if (clip.on) SDL_RenderSetClipRect(renderer, nullptr);
  TakeDueScreenshots();
  SDL_RenderPresent(renderer);
  EndFrame();
  stats_.Add(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void SdlRenderer::Draw(const DrawCommand& command) {
  switch (command.kind) {
    case DrawCommand::Kind::Picture:
      DrawPicture(command);
      break;
    case DrawCommand::Kind::Pixels:
      // A mirrored camera picture is uploaded mirrored: the software renderer's flipped copy
      // costs many times a plain one.
      if (const PixelTexture* pixels = PixelsTexture(
              *command.pixels, command.pixels->GetCameraTexture() != nullptr && command.flipX)) {
        Tint(pixels->texture, command.color);
        SDL_SetTextureBlendMode(pixels->texture, pixels->opaque && command.color[3] >= 1.0F
                                                     ? SDL_BLENDMODE_NONE
                                                     : SDL_BLENDMODE_BLEND);
        DrawCommand placed = command;
        if (pixels->mirrored) placed.flipX = false;
        Copy(window_.Renderer(), pixels->texture, placed, command.width, command.height);
      }
      break;
    case DrawCommand::Kind::Text:
      DrawText(command);
      break;
    case DrawCommand::Kind::Toast:
      DrawToast(command);
      break;
  }
}

void SdlRenderer::DrawPicture(const DrawCommand& command) {
  const PictureCache::Drawable picture =
      pictures_.Texture(command.source, command.width, command.height);
  if (picture.texture == nullptr) return;
  SDL_Renderer* renderer = window_.Renderer();
  Tint(picture.texture, command.color);
  const bool faded = command.color[3] < 1.0F;
  const auto blend = [faded](bool opaque) {
    // What is opaque at full alpha covers what is under it: no blending needed.
    return opaque && !faded ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  };
  const auto w = static_cast<float>(picture.width);
  const auto h = static_cast<float>(picture.height);
  if (std::fabs(w - command.width) > 1.0F || std::fabs(h - command.height) > 1.0F) {
    SDL_SetTextureBlendMode(picture.texture, blend(picture.opaque));
    Copy(renderer, picture.texture, command, command.width, command.height);
    return;
  }
  // A raster made for this size lands on whole pixels at its own size: a plain copy, several
  // times cheaper than a scaled one.
  const int left = static_cast<int>(std::lround(command.centerX - (w * 0.5F)));
  const int top = static_cast<int>(std::lround(command.centerY - (h * 0.5F)));
  if (command.angle != 0.0F || command.flipX || command.flipY || picture.bands == nullptr) {
    DrawCommand snapped = command;
    snapped.centerX = static_cast<float>(left) + (w * 0.5F);
    snapped.centerY = static_cast<float>(top) + (h * 0.5F);
    SDL_SetTextureBlendMode(picture.texture, blend(picture.opaque));
    Copy(renderer, picture.texture, snapped, w, h);
    return;
  }
  // Band by band: clear rows cost nothing, opaque rows are copied without blending.
  for (const PictureCache::Band& band : *picture.bands) {
    if (band.kind == PictureCache::Band::Kind::Clear) continue;
    SDL_SetTextureBlendMode(picture.texture, blend(band.kind == PictureCache::Band::Kind::Opaque));
    const SDL_Rect from = {0, band.top, picture.width, band.bottom - band.top};
    const SDL_Rect to = {left, top + band.top, picture.width, band.bottom - band.top};
    SDL_RenderCopy(renderer, picture.texture, &from, &to);
  }
}

bool SdlRenderer::CoversWindow(const DrawCommand& command, int width, int height) {
  if (command.kind != DrawCommand::Kind::Picture || command.angle != 0.0F ||
      command.color[3] < 1.0F) {
    return false;
  }
  if (command.centerX - (command.width * 0.5F) > 0.0F ||
      command.centerX + (command.width * 0.5F) < static_cast<float>(width) ||
      command.centerY - (command.height * 0.5F) > 0.0F ||
      command.centerY + (command.height * 0.5F) < static_cast<float>(height)) {
    return false;
  }
  return pictures_.Texture(command.source, command.width, command.height).opaque;
}

void SdlRenderer::DrawText(const DrawCommand& command) {
  const int wrap = static_cast<int>(command.width);
  if (command.angle == 0.0F && command.outline) {
    // A number that changes every frame: drawn from glyphs, no texture made for it.
    const GlyphCache::Run* run = glyphs_.Layout(command.source, command.fontPixels);
    const int border = 2 * TextCache::OutlinePixels(command.fontPixels);
    if (run != nullptr && (wrap <= 0 || run->width - border <= wrap)) {
      const auto w = static_cast<float>(run->width);
      float centerX = command.centerX;
      if (command.alignLeft && wrap > 0) centerX += (w - command.width) * 0.5F;
      glyphs_.Draw(*run, centerX - (w * 0.5F),
                   command.centerY - (static_cast<float>(run->height) * 0.5F), command.color);
      return;
    }
  }
  const TextCache::Rendered* text =
      texts_.Get(command.source, command.fontPixels, wrap, command.alignLeft, command.outline);
  if (text == nullptr) return;
  Tint(text->texture, command.color);
  const auto w = static_cast<float>(text->width);
  if (!command.alignLeft || wrap <= 0) {
    Copy(window_.Renderer(), text->texture, command, w, static_cast<float>(text->height));
    return;
  }
  // Against the left edge of the width, along the text's own (turned) x axis; a text taller
  // than its rectangle starts at the rectangle's top, so its beginning is never cut off.
  DrawCommand placed = command;
  const float shift = (w - command.width) * 0.5F;
  const auto h = static_cast<float>(text->height);
  const float down = h > command.height ? (h - command.height) * 0.5F : 0.0F;
  const float radians = command.angle * std::numbers::pi_v<float> / 180.0F;
  placed.centerX += (shift * std::cos(radians)) - (down * std::sin(radians));
  placed.centerY += (shift * std::sin(radians)) + (down * std::cos(radians));
  Copy(window_.Renderer(), text->texture, placed, w, h);
}

void SdlRenderer::DrawToast(const DrawCommand& command) {
  const TextCache::Rendered* text =
      texts_.Get(command.source, command.fontPixels, static_cast<int>(command.width));
  if (text == nullptr) return;
  const auto padX = static_cast<float>(command.fontPixels) * 0.8F;
  const auto padY = static_cast<float>(command.fontPixels) * 0.4F;
  const auto w = static_cast<float>(text->width);
  const auto h = static_cast<float>(text->height);
  const SDL_FRect box = {command.centerX - (w * 0.5F) - padX, command.centerY - (h * 0.5F) - padY,
                         w + (2.0F * padX), h + (2.0F * padY)};
  SDL_Renderer* renderer = window_.Renderer();
  SDL_SetRenderDrawColor(renderer, 20, 20, 28, 200);
  SDL_RenderFillRectF(renderer, &box);
  Tint(text->texture, command.color);
  Copy(renderer, text->texture, command, w, h);
}

const SdlRenderer::PixelTexture* SdlRenderer::PixelsTexture(const RawImage& image, bool mirrored) {
  const CameraTexture* camera = image.GetCameraTexture();
  const int width = camera != nullptr ? camera->PictureWidth() : image.PixelWidth();
  const int height = camera != nullptr ? camera->PictureHeight() : image.PixelHeight();
  const std::uint64_t version =
      camera != nullptr ? camera->PictureVersion() : image.PixelsVersion();
  if (width <= 0 || height <= 0) return nullptr;  // a camera before its first picture
  PixelTexture& entry = pixelTextures_[image.Id()];
  entry.lastUsed = frame_;
  if (entry.texture != nullptr && entry.source == camera && entry.version == version &&
      entry.mirrored == mirrored) {
    return &entry;
  }
  // A camera picture goes in the window's own pixel layout, so drawing it converts nothing.
  const Uint32 format = camera != nullptr ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
  Uint32 made = 0;
  if (entry.texture != nullptr) SDL_QueryTexture(entry.texture, &made, nullptr, nullptr, nullptr);
  if (entry.texture == nullptr || entry.width != width || entry.height != height ||
      made != format) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
    entry.texture =
        SDL_CreateTexture(window_.Renderer(), format, SDL_TEXTUREACCESS_STREAMING, width, height);
    entry.width = width;
    entry.height = height;
    if (entry.texture == nullptr) {
      pixelTextures_.erase(image.Id());
      return nullptr;
    }
    ++pixelTexturesMade_;
  }
  if (camera == nullptr) {
    SDL_UpdateTexture(entry.texture, nullptr, image.Pixels().data(), width * 4);
  } else {
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(entry.texture, nullptr, &locked, &pitch) != 0) return nullptr;
    const std::uint8_t* from = camera->Pixels().data();
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) +
                                                   (static_cast<std::ptrdiff_t>(y) * pitch));
      const std::uint8_t* in = from + (static_cast<std::size_t>(y) * width * 4U);
      for (int x = 0; x < width; ++x, in += 4) {
        const std::uint32_t argb = (std::uint32_t{in[3]} << 24U) | (std::uint32_t{in[0]} << 16U) |
                                   (std::uint32_t{in[1]} << 8U) | std::uint32_t{in[2]};
        row[mirrored ? width - 1 - x : x] = argb;
      }
    }
    SDL_UnlockTexture(entry.texture);
  }
  entry.source = camera;
  entry.version = version;
  entry.opaque = camera != nullptr;
  entry.mirrored = mirrored;
  return &entry;
}

void SdlRenderer::TakeDueScreenshots() {
  while (const ScreenshotSchedule::Shot* shot = screenshots_.NextDue(time_.Time())) {
    std::string error;
    if (window_.SavePng(shot->file, error)) {
      Log::Debug("screenshot: " + shot->file.string() + " at " + std::to_string(time_.Time()) +
                 " s");
    } else {
      Log::Error("screenshot " + shot->file.string() + " failed: " + error);
    }
  }
}

void SdlRenderer::EndFrame() {
  ++frame_;
  pictures_.EndFrame();
  texts_.EndFrame();
  std::erase_if(pixelTextures_, [this](const auto& entry) {
    if (frame_ - entry.second.lastUsed <= kKeepPixelFrames) return false;
    SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

}  // namespace tobbel
