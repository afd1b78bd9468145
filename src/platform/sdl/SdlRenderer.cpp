/*
 * Draws a scene into an SDL window and, with the software renderer, repaints just the rectangles
 * that changed. Each Render call builds a list of draw commands, records for each what it shows
 * and where (Keep, Bounds), and compares those records with the previous frame's (Damage). It then
 * draws the whole window, the damaged rectangles or nothing. Opaque and camera pictures are
 * tracked along the way, so that much of what lies under them is left undrawn. The steps share
 * per-frame state: the frame size, occluders_ and next_ must be filled before the steps that read
 * them. Textures for raw images are cached here by image id and dropped once unused for a while.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "platform/camera/CameraTexture.h"
#include "platform/core/GameTime.h"
#include "platform/device/Log.h"
#include "platform/device/ToastOverlay.h"
#include "platform/scene/RawImage.h"
#include "platform/sdl/FontFile.h"
#include "platform/sdl/SdlWindow.h"

namespace tobbel {
namespace {

// How long an unused pixel texture is kept: one last used in frame 100 survives while frame_ is at
// most 160 and is destroyed when EndFrame raises it to 161.
constexpr std::uint64_t kKeepPixelFrames = 60;

// Clamps before scaling, because a value outside 0 to 1 would not fit a Uint8. 0.5 gives 127.5,
// which rounds to 128.
Uint8 Channel(float value) {
  return static_cast<Uint8>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F));
}

// SDL keeps these modulations on the texture until they are set again, and cached textures are
// shared between commands and frames, so each draw has to tint first.
void Tint(SDL_Texture* texture, const DrawCommand::Color& color) {
  SDL_SetTextureColorMod(texture, Channel(color[0]), Channel(color[1]), Channel(color[2]));
  SDL_SetTextureAlphaMod(texture, Channel(color[3]));
}

// Places the texture by its centre, at a size given apart from the command's own, since texts and
// own-size rasters differ from it. With no pivot given, SDL turns the picture around the middle of
// the target, so the centre stays put at any angle.
void Copy(SDL_Renderer* renderer, SDL_Texture* texture, const DrawCommand& command, float width,
          float height) {
  const SDL_FRect target = {command.centerX - (width * 0.5F), command.centerY - (height * 0.5F),
                            width, height};
  // Held as an int because combining two enum values with a bitwise or gives an int in C++; it is
  // cast back for the call.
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

// Members are initialised in the order the class declares them, whatever the order here, so fonts_
// has to be declared before texts_ and glyphs_, and pictures_ before builder_. If no font file is
// found, fonts_ is built from an empty path.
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
      builder_(pictures_) {
  // SDL keeps this object's address, so the object must not move while the watch is registered.
  SDL_AddEventWatch(&SdlRenderer::WatchWindow, this);
}

SdlRenderer::~SdlRenderer() {
  // SDL finds the watch by the same function and pointer pair it was added with. Removing it first
  // means no event reaches an object that is being torn down.
  SDL_DelEventWatch(&SdlRenderer::WatchWindow, this);
  // The map holds raw texture pointers and would not free them itself. Textures belong to the
  // window's renderer, so the window has to outlive this object.
  for (const auto& [id, pixels] : pixelTextures_)
    SDL_DestroyTexture(pixels.texture);
}

// Static, because SDL calls it through a plain function pointer; the object comes back through
// self. SDL ignores what an event watch returns, so the zeros carry no meaning.
int SdlRenderer::WatchWindow(void* self, SDL_Event* event) {
  auto* renderer = static_cast<SdlRenderer*>(self);
  // A watch sees the events of all windows and of other kinds too, so those not about this window
  // are dropped here.
  if (event->type != SDL_WINDOWEVENT ||
      event->window.windowID != SDL_GetWindowID(renderer->window_.Window())) {
    return 0;
  }
  switch (event->window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // After these events the pixels on the window can no longer be relied on. The flag makes the
      // next Render draw the whole window even if no command changed, and Render clears it at its
      // end.
      renderer->exposed_ = true;
      break;
    default:
      break;
  }
  return 0;
}

// Runs one frame: build, record, compare, draw, take screenshots, present, then keep the records
// for the next comparison. Drawing reads next_, so the swap with drawn_ has to come after it.
void SdlRenderer::Render() {
  const auto start = std::chrono::steady_clock::now();
  SDL_Renderer* renderer = window_.Renderer();
  int width = 0;
  int height = 0;
  window_.OutputSize(width, height);
  builder_.Build(scene_, width, height, toast_ != nullptr ? toast_->Visible() : std::string_view());

  const std::vector<DrawCommand>& commands = builder_.Commands();
  // Set before the Keep loop, since Keep leads through Bounds to Picture, which cuts to this size
  // and looks through occluders_.
  frameWidth_ = width;
  frameHeight_ = height;
  FindOccluders(commands);
  // The records are reused from an earlier frame along with their storage, so Keep must reset each
  // field or old values would leak into this frame.
  next_.resize(commands.size());
  for (std::size_t i = 0; i < commands.size(); ++i)
    Keep(commands[i], next_[i]);
  const Camera::Color& sky = builder_.Background();
  // The window's pixels stay between frames only in the software renderer; a screenshot of an
  // accelerated one reads a back buffer that is undefined after the last present.
  const bool damageDrawing = window_.Software() && !drawWhole_;
  // The last condition applies where frames are drawn whole: a screenshot that is due then forces
  // a fresh frame even though nothing changed. Empty is tested first because front needs an
  // element.
  bool whole = drawWhole_ || exposed_ || width != lastWidth_ || height != lastHeight_ ||
               sky != lastBackground_ ||
               (!damageDrawing && !screenshots_.Empty() &&
                screenshots_.Remaining().front().seconds <= time_.Time());
  const bool changed = Damage(width, height, whole);
  // Without damage drawing the old pixels cannot be built upon, so any change means drawing
  // everything.
  if (changed && !damageDrawing) whole = true;
  if (whole) {
    damage_.assign(1, SDL_Rect{0, 0, width, height});
  } else {
    // Much of the window damaged: one rectangle presents it sooner than many.
    long long area = 0;
    for (const SDL_Rect& r : damage_)
      area += static_cast<long long>(r.w) * r.h;
    // The limit is 60 percent of the window: at 1000 x 500, rectangles adding up to 310000 pixels
    // exceed 300000 and become one whole draw. Overlapping rectangles were merged before, so no
    // pixel is counted twice, and long long keeps the products from overflowing.
    if (area * 10 > static_cast<long long>(width) * height * 6) {
      whole = true;
      damage_.assign(1, SDL_Rect{0, 0, width, height});
    }
  }
  // A first picture that hides the whole window (the sky) makes clearing it wasted work.
  const bool covered = !commands.empty() && CoversWindow(commands.front(), width, height);
  if (whole) {
    if (!covered) {
      SDL_SetRenderDrawColor(renderer, Channel(sky[0]), Channel(sky[1]), Channel(sky[2]), 255);
      SDL_RenderClear(renderer);
    }
    // Remembers the clip last given to SDL, so that a run of commands with the same clip sets it
    // once. This holds only if Draw leaves the clip as it found it.
    DrawCommand::Clip clip;
    for (const DrawCommand& command : commands) {
      if (command.clip != clip) {
        clip = command.clip;
        const SDL_Rect rect = {clip.x, clip.y, clip.width, clip.height};
        SDL_RenderSetClipRect(renderer, clip.on ? &rect : nullptr);
      }
      // Wholly cut away: nothing to draw (an empty clip rect would mean no clip to SDL).
      if (clip.on && (clip.width == 0 || clip.height == 0)) continue;
      // Touching nothing (hidden, missing): not drawn, so a hidden picture is not rasterised.
      const SDL_Rect& bounds = next_[static_cast<std::size_t>(&command - commands.data())].bounds;
      // next_ runs parallel to commands, so a command's place in the vector, taken from its
      // address, finds its record. The loop must therefore bind a reference; a copy would have an
      // unrelated address.
      if (bounds.w <= 0 || bounds.h <= 0) continue;
      Draw(command);
    }
    // The next frame starts by assuming that no clip is set.
    if (clip.on) SDL_RenderSetClipRect(renderer, nullptr);
  } else if (changed) {
    DrawDamaged(commands, covered);
  }
  // Taken after drawing and before presenting, while the finished frame can still be read back.
  TakeDueScreenshots();
  if (whole) {
    SDL_RenderPresent(renderer);
    ++presents_.whole;
  } else if (changed) {
    // SDL may queue drawing calls. They have to reach the window surface before its rectangles are
    // shown, or the old pixels would be sent.
    SDL_RenderFlush(renderer);
    SDL_UpdateWindowSurfaceRects(window_.Window(), damage_.data(),
                                 static_cast<int>(damage_.size()));
    ++presents_.damaged;
  } else {
    // Nothing is presented here; the window goes on showing the previous frame.
    ++presents_.unchanged;
  }
  exposed_ = false;
  lastWidth_ = width;
  lastHeight_ = height;
  lastBackground_ = sky;
  // This frame's records become the ones the next frame is compared with, and the old vector's
  // storage is reused for the next records. This happens in unchanged frames as well.
  drawn_.swap(next_);
  EndFrame();
  // From one second of game time on, the statistics are told to settle unless they already are,
  // ahead of adding this frame's own time, which includes the present.
  if (!stats_.Settled() && time_.Time() >= 1.0) stats_.Settle();
  stats_.Add(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

// Tells whether two records would paint the same pixels in the same place. Positions are compared
// exactly, so the slightest move counts as a change. The serial stands beside the pointer because
// a new texture can get the address of a destroyed one. Fresh areas are not compared; Damage looks
// at them separately.
bool SdlRenderer::Same(const Drawn& a, const Drawn& b) {
  const DrawCommand& x = a.command;
  const DrawCommand& y = b.command;
  return x.kind == y.kind && a.source == b.source && a.pixelsId == b.pixelsId &&
         a.pixelsVersion == b.pixelsVersion && a.shown == b.shown &&
         a.shownSerial == b.shownSerial && x.centerX == y.centerX && x.centerY == y.centerY &&
         x.width == y.width && x.height == y.height && x.angle == y.angle && x.flipX == y.flipX &&
         x.flipY == y.flipY && x.color == y.color && x.fontPixels == y.fontPixels &&
         x.alignLeft == y.alignLeft && x.outline == y.outline && x.clip == y.clip;
}

// The record is read again in the next frame, when what the command refers to may be gone. The
// source is therefore copied into the record's own string and the image reduced to an id and a
// version, while the borrowed references are cleared.
void SdlRenderer::Keep(const DrawCommand& command, Drawn& drawn) {
  drawn.command = command;
  drawn.command.source = {};
  drawn.command.pixels = nullptr;
  drawn.source.assign(command.source);
  drawn.pixelsId = 0;
  drawn.pixelsVersion = 0;
  if (command.kind == DrawCommand::Kind::Pixels && command.pixels != nullptr) {
    const CameraTexture* camera = command.pixels->GetCameraTexture();
    drawn.pixelsId = command.pixels->Id();
    // This is the version PixelsTexture also checks, so a new camera picture both damages its
    // place and causes an upload.
    drawn.pixelsVersion =
        camera != nullptr ? camera->PictureVersion() : command.pixels->PixelsVersion();
  }
  drawn.shown = nullptr;
  drawn.shownSerial = 0;
  drawn.fresh.clear();
  drawn.scaled = false;
  drawn.opaque = {};
  // Last, because Bounds fills in shown, shownSerial, fresh, scaled and opaque and may return
  // early, leaving the reset values above in force.
  drawn.bounds = Bounds(command, drawn);
}

namespace {

// The window pixels a w x h rectangle centred at (cx, cy) and turned by angle degrees may touch,
// with a margin for rounding and smoothing.
SDL_Rect Around(float cx, float cy, float w, float h, float angle, int margin) {
  float halfW = w * 0.5F;
  float halfH = h * 0.5F;
  // The upright box around the turned rectangle: each half side contributes its projection on both
  // axes. A 100 x 20 rectangle turned by 90 degrees has half sides 50 and 10, which become 10 and
  // 50.
  if (angle != 0.0F) {
    const float radians = angle * std::numbers::pi_v<float> / 180.0F;
    const float c = std::fabs(std::cos(radians));
    const float s = std::fabs(std::sin(radians));
    // Held apart because the line for halfH still needs the old halfW.
    const float turnedW = (c * halfW) + (s * halfH);
    halfH = (s * halfW) + (c * halfH);
    halfW = turnedW;
  }
  // Edges round outwards, so a partly touched pixel is included. With cx 10.5, w 4 and margin 2,
  // left is 8 - 2 = 6 and right is 13 + 2 = 15.
  const int left = static_cast<int>(std::floor(cx - halfW)) - margin;
  const int top = static_cast<int>(std::floor(cy - halfH)) - margin;
  const int right = static_cast<int>(std::ceil(cx + halfW)) + margin;
  const int bottom = static_cast<int>(std::ceil(cy + halfH)) + margin;
  return {left, top, right - left, bottom - top};
}

// Gives an all-zero rectangle when the two do not meet, so callers test the width and height
// instead of a separate flag.
SDL_Rect Cut(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect cut{};
  if (SDL_IntersectRect(&a, &b, &cut) == SDL_FALSE) return {};
  return cut;
}

// Pixels touched outside the bounds would be missed by the damage and stay stale on the window, so
// this errs on the large side.
constexpr int kMargin = 2;

}  // namespace

// Returns the window pixels the command may touch and fills in the rest of the record on the way.
// An empty result means there is nothing to show: the command is then neither drawn nor adds
// damage. Pictures and texts are fetched from their caches here, in each frame, also when nothing
// ends up being drawn.
SDL_Rect SdlRenderer::Bounds(const DrawCommand& command, Drawn& drawn) {
  const void*& shown = drawn.shown;
  bool& scaled = drawn.scaled;
  SDL_Rect bounds{};
  switch (command.kind) {
    case DrawCommand::Kind::Picture: {
      // Wholly under a camera picture (the lock's full-window preview): not rasterised, nor
      // kept, until it shows.
      SDL_Rect around = Around(command.centerX, command.centerY, command.width, command.height,
                               command.angle, kMargin);
      // Cut first, so that a picture counts as hidden when just its clipped part lies under the
      // camera picture.
      if (command.clip.on) {
        around =
            Cut(around, {command.clip.x, command.clip.y, command.clip.width, command.clip.height});
      }
      // Returning here leaves shown null, so the frame in which the picture emerges differs from
      // this one even if its command stays the same.
      if (Hidden(command, around)) return {};
      const PictureCache::Drawable picture = Picture(command);
      // A tiled picture has no single texture, so the address of its tile list identifies it
      // instead.
      shown = picture.texture != nullptr ? static_cast<const void*>(picture.texture)
                                         : static_cast<const void*>(picture.tiles);
      drawn.shownSerial = picture.serial;
      if (!picture.Present()) return {};
      // Fresh areas are in the picture's own pixels. Moved to where the raster lands on the
      // window, they become damage although the command itself is unchanged.
      if (picture.fresh != nullptr) {
        const int left = static_cast<int>(
            std::lround(command.centerX - (static_cast<float>(picture.width) * 0.5F)));
        const int top = static_cast<int>(
            std::lround(command.centerY - (static_cast<float>(picture.height) * 0.5F)));
        for (const PictureCache::Area& area : *picture.fresh) {
          SDL_Rect rect = {left + area.x, top + area.y, area.width, area.height};
          if (command.clip.on) {
            rect = Cut(rect,
                       {command.clip.x, command.clip.y, command.clip.width, command.clip.height});
          }
          if (rect.w > 0 && rect.h > 0) drawn.fresh.push_back(rect);
        }
      }
      // The same one-pixel tolerance as in DrawPicture, which decides between a stretched and a
      // plain copy. A raster 200 wide for a width of 200.6 is not scaled; one 202 wide is.
      scaled = std::fabs(static_cast<float>(picture.width) - command.width) > 1.0F ||
               std::fabs(static_cast<float>(picture.height) - command.height) > 1.0F;
      // Turned, mirrored, faded or stretched, the picture is not copied row for row, so none of
      // its rows can be claimed as hiding what is below.
      if (!scaled && command.angle == 0.0F && !command.flipX && !command.flipY &&
          command.color[3] >= 1.0F && picture.bands != nullptr) {
        // Copied at its own size, its opaque rows replace what is under them: the tallest run
        // of them hides everything drawn before it there.
        const auto w = static_cast<float>(picture.width);
        const auto h = static_cast<float>(picture.height);
        // Rounded exactly as DrawPicture does it. One pixel of difference would declare pixels
        // hidden that are not.
        const int left = static_cast<int>(std::lround(command.centerX - (w * 0.5F)));
        const int top = static_cast<int>(std::lround(command.centerY - (h * 0.5F)));
        for (const PictureCache::Band& band : *picture.bands) {
          if (band.kind != PictureCache::Band::Kind::Opaque) continue;
          // Just one rectangle is kept, so smaller runs are given up at the cost of some extra
          // drawing. With opaque rows 0 to 10 and 40 to 100 in a picture 300 wide, the result is
          // 300 x 60, starting at row 40.
          if (band.bottom - band.top > drawn.opaque.h) {
            drawn.opaque = {left, top + band.top, picture.width, band.bottom - band.top};
          }
        }
        // Within mixed rows, blending a wholly opaque pixel copies it as well.
        const PictureCache::Area& inner = picture.inner;
        // The larger area wins: an inner part of 280 x 90, which is 25200 pixels, replaces a run
        // of 300 x 60, which is 18000.
        if (static_cast<long long>(inner.width) * inner.height >
            static_cast<long long>(drawn.opaque.w) * drawn.opaque.h) {
          drawn.opaque = {left + inner.x, top + inner.y, inner.width, inner.height};
        }
        if (command.clip.on) {
          drawn.opaque = Cut(drawn.opaque, {command.clip.x, command.clip.y, command.clip.width,
                                            command.clip.height});
        }
      } else if (!scaled && command.color[3] >= 1.0F && picture.tiles != nullptr) {
        // Its inner part is already cut to what is on the window.
        const PictureCache::Area& inner = picture.inner;
        const int left = static_cast<int>(
            std::lround(command.centerX - (static_cast<float>(picture.width) * 0.5F)));
        const int top = static_cast<int>(
            std::lround(command.centerY - (static_cast<float>(picture.height) * 0.5F)));
        if (inner.width > 0 && inner.height > 0) {
          drawn.opaque = {left + inner.x, top + inner.y, inner.width, inner.height};
        }
      }
      // Taken from the command's size, not the raster's. When unscaled, the two differ by at most
      // a pixel, which the margin absorbs.
      bounds = Around(command.centerX, command.centerY, command.width, command.height,
                      command.angle, kMargin);
      break;
    }
    case DrawCommand::Kind::Pixels:
      // Assumed stretched, so that damage grows over the whole picture, unless a camera picture
      // turns out below to be uploaded at exactly its drawn size.
      scaled = true;
      if (command.pixels != nullptr) {
        // Kept while shown, also in frames that draw nothing.
        if (const auto it = pixelTextures_.find(command.pixels->Id()); it != pixelTextures_.end()) {
          it->second.lastUsed = frame_;
        }
      }
      if (command.angle == 0.0F && !command.flipY &&
          (!command.flipX ||
           (command.pixels != nullptr && command.pixels->GetCameraTexture() != nullptr))) {
        // Drawn on whole pixels (Draw: a camera picture is uploaded mirrored).
        bounds = Snapped(command);
        scaled = !CameraAtDrawnSize(command);
      } else {
        bounds = Around(command.centerX, command.centerY, command.width, command.height,
                        command.angle, kMargin);
      }
      // Found by address, so the command has to be an element of the builder's list and not a
      // copy. The occluder's rectangle is already cut to the clip.
      for (const Occluder& occluder : occluders_) {
        if (&command == &builder_.Commands()[occluder.index]) drawn.opaque = occluder.rect;
      }
      break;
    case DrawCommand::Kind::Text: {
      const PlacedText placed = PlaceText(command);
      if (placed.run == nullptr && placed.text == nullptr) return {};
      // A glyph run leaves shown null. Same still notices a change, since it compares the source
      // and the font size.
      if (placed.text != nullptr) shown = placed.text->texture;
      // Runs are made only for unturned text, hence the zero angle. The margin grows with the
      // font: at 40 pixels it is 2 + 10 = 12.
      bounds =
          Around(placed.centerX, placed.centerY, placed.width, placed.height,
                 placed.run != nullptr ? 0.0F : command.angle, kMargin + (command.fontPixels / 4));
      break;
    }
    case DrawCommand::Kind::Toast: {
      const TextCache::Rendered* text =
          texts_.Get(command.source, command.fontPixels, static_cast<int>(command.width));
      if (text == nullptr) return {};
      shown = text->texture;
      // The same padding as in DrawToast. At font size 20 it is 16 and 8, so a text of 100 x 24
      // gets a box of 132 x 40.
      const auto padX = static_cast<float>(command.fontPixels) * 0.8F;
      const auto padY = static_cast<float>(command.fontPixels) * 0.4F;
      bounds =
          Around(command.centerX, command.centerY, static_cast<float>(text->width) + (2.0F * padX),
                 static_cast<float>(text->height) + (2.0F * padY), 0.0F, kMargin);
      break;
    }
  }
  if (command.clip.on) {
    bounds = Cut(bounds, {command.clip.x, command.clip.y, command.clip.width, command.clip.height});
  }
  return bounds;
}

// Fills damage_ with what has to be redrawn and tells whether that is anything at all. For a whole
// redraw it returns true with damage_ empty, and Render puts in the window rectangle.
bool SdlRenderer::Damage(int width, int height, bool whole) {
  damage_.clear();
  // Fresh areas force the full comparison even when all the records are equal.
  const bool fresh =
      std::any_of(next_.begin(), next_.end(), [](const Drawn& d) { return !d.fresh.empty(); });
  const auto differs = [this, fresh] {
    if (fresh || drawn_.size() != next_.size()) return true;
    for (std::size_t i = 0; i < next_.size(); ++i) {
      if (!Same(drawn_[i], next_[i])) return true;
    }
    return false;
  };
  if (whole) return true;
  if (!differs()) return false;
  if (drawn_.size() == next_.size()) {
    // Place by place: a command that differs damages where it was and where it is, unless an
    // unchanged opaque picture after it hides that place in both frames.
    std::vector<bool>& same = same_;
    // A member rather than a local, so its storage is reused from frame to frame.
    same.assign(next_.size(), false);
    for (std::size_t i = 0; i < next_.size(); ++i)
      same[i] = Same(drawn_[i], next_[i]);
    // One later picture has to hide the place by itself; a place covered by two side by side still
    // counts as damaged.
    const auto hidden = [&](std::size_t i, const SDL_Rect& place) {
      for (std::size_t j = i + 1; j < next_.size(); ++j) {
        SDL_Rect inside{};
        if (same[j] && next_[j].opaque.w > 0 &&
            SDL_IntersectRect(&next_[j].opaque, &place, &inside) == SDL_TRUE &&
            inside.w == place.w && inside.h == place.h) {
          return true;
        }
      }
      return false;
    };
    for (std::size_t i = 0; i < next_.size(); ++i) {
      if (same[i]) continue;
      if (!hidden(i, drawn_[i].bounds)) AddDamage(drawn_[i].bounds);
      if (!hidden(i, next_[i].bounds)) AddDamage(next_[i].bounds);
    }
  } else {
    // Commands came or went: what the two lists share at their ends is alike, the rest between
    // is damaged on both sides.
    std::size_t head = 0;
    // Going from A B C D to A B X C D, head becomes 2 and tail 2: nothing is left between them in
    // the old list, and just X in the new one.
    while (head < drawn_.size() && head < next_.size() && Same(drawn_[head], next_[head]))
      ++head;
    std::size_t tail = 0;
    // The limits keep a command from being counted in both ends. Going from A A to A, head takes
    // the one shared A, tail stays 0, and the second old A is damaged.
    while (tail < drawn_.size() - head && tail < next_.size() - head &&
           Same(drawn_[drawn_.size() - 1 - tail], next_[next_.size() - 1 - tail])) {
      ++tail;
    }
    for (std::size_t i = head; i < drawn_.size() - tail; ++i)
      AddDamage(drawn_[i].bounds);
    for (std::size_t i = head; i < next_.size() - tail; ++i)
      AddDamage(next_[i].bounds);
  }
  // Added whichever way the lists were compared, since an unchanged command can have fresh areas
  // too.
  for (const Drawn& d : next_) {
    for (const SDL_Rect& r : d.fresh)
      AddDamage(r);
  }
  const SDL_Rect window = {0, 0, width, height};
  // Bounds may reach outside the window, and those parts would distort the merging and the area
  // sum in Render.
  for (SDL_Rect& r : damage_)
    r = Cut(r, window);
  std::erase_if(damage_, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
  MergeDamage();
  GrowOverStretched(width, height);
  // Changed but nothing of it on the window (a picture that went off screen): nothing to draw.
  return !damage_.empty();
}

void SdlRenderer::MergeDamage() {
  // Rectangles that overlap become one, so no pixel is drawn twice; past a handful, one around
  // them all.
  constexpr std::size_t kMostRects = 8;
  // Starts over after each merge, because the larger rectangle may now overlap one already passed.
  // Each merge removes a rectangle, so the loop ends. Rectangles that just share an edge stay
  // apart.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < damage_.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < damage_.size(); ++j) {
        if (SDL_HasIntersection(&damage_[i], &damage_[j]) == SDL_TRUE) {
          SDL_UnionRect(&damage_[i], &damage_[j], &damage_[i]);
          damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
  if (damage_.size() > kMostRects) {
    SDL_Rect all = damage_.front();
    for (const SDL_Rect& r : damage_)
      SDL_UnionRect(&all, &r, &all);
    damage_.assign(1, all);
  }
}

// SDL stretches a picture cut to a rectangle from a rounded part of its source, so a stretched
// picture drawn again in part would not meet its undrawn rest: a damaged rectangle that touches
// one grows to hold it whole.
void SdlRenderer::GrowOverStretched(int width, int height) {
  const SDL_Rect window = {0, 0, width, height};
  // Repeats until nothing grows, as a grown rectangle can reach the next stretched picture. It
  // ends because the bounds are cut to the window. Damage of 50 x 50 at the origin that touches a
  // stretched picture at (40, 40) of 100 x 100 becomes 140 x 140.
  for (bool grown = true; grown;) {
    grown = false;
    for (const Drawn& drawn : next_) {
      if (!drawn.scaled) continue;
      const SDL_Rect bounds = Cut(drawn.bounds, window);
      if (bounds.w <= 0 || bounds.h <= 0) continue;
      for (SDL_Rect& area : damage_) {
        SDL_Rect both{};
        if (SDL_IntersectRect(&area, &bounds, &both) == SDL_FALSE) continue;
        if (both.w == bounds.w && both.h == bounds.h) continue;  // already inside
        SDL_UnionRect(&area, &bounds, &area);
        grown = true;
      }
    }
    // After the loops, not within them, since merging erases elements of the damage_ they walk
    // through.
    if (grown) MergeDamage();
  }
}

// Commands that show nothing have empty bounds, which are dropped here so that callers need no
// test.
void SdlRenderer::AddDamage(const SDL_Rect& rect) {
  if (rect.w > 0 && rect.h > 0) damage_.push_back(rect);
}

// For each damaged rectangle, finds the topmost picture that hides everything below it, then draws
// from that one upwards in list order, clipped to the rectangle. With coveredWhole set, the first
// command paints the background, so the sky colour is not needed.
void SdlRenderer::DrawDamaged(const std::vector<DrawCommand>& commands, bool coveredWhole) {
  SDL_Renderer* renderer = window_.Renderer();
  const Camera::Color& sky = builder_.Background();
  for (const SDL_Rect& area : damage_) {
    // The last picture whose opaque rows hold the whole rectangle hides all before it.
    bool covered = coveredWhole;
    std::size_t first = 0;
    // The index is unsigned, so it is tested before it is lowered: the loop visits size - 1 down
    // to 0 and does nothing for an empty list.
    for (std::size_t i = commands.size(); i-- > 0;) {
      SDL_Rect inside{};
      if (next_[i].opaque.w > 0 &&
          SDL_IntersectRect(&next_[i].opaque, &area, &inside) == SDL_TRUE && inside.w == area.w &&
          inside.h == area.h) {
        first = i;
        covered = true;
        break;
      }
    }
    SDL_RenderSetClipRect(renderer, &area);
    // A filled rectangle and not SDL_RenderClear, which ignores the clip and would wipe the
    // undamaged pixels too.
    if (!covered) {
      SDL_SetRenderDrawColor(renderer, Channel(sky[0]), Channel(sky[1]), Channel(sky[2]), 255);
      SDL_RenderFillRect(renderer, &area);
    }
    for (std::size_t i = first; i < commands.size(); ++i) {
      const SDL_Rect& bounds = next_[i].bounds;
      if (SDL_HasIntersection(&bounds, &area) == SDL_FALSE) continue;
      const DrawCommand& command = commands[i];
      // The command's own clip can narrow the area but not widen it, so drawing stays inside what
      // is presented afterwards.
      SDL_Rect clip = area;
      if (command.clip.on) {
        clip = Cut(area, {command.clip.x, command.clip.y, command.clip.width, command.clip.height});
        if (clip.w <= 0 || clip.h <= 0) continue;
      }
      SDL_RenderSetClipRect(renderer, &clip);
      Draw(command);
    }
  }
  SDL_RenderSetClipRect(renderer, nullptr);
}

// Expects the caller to have set the clip. The picture paths read it back from the renderer to
// skip what falls outside.
void SdlRenderer::Draw(const DrawCommand& command) {
  switch (command.kind) {
    case DrawCommand::Kind::Picture:
      DrawPicture(command);
      break;
    case DrawCommand::Kind::Pixels:
      // A mirrored camera picture is uploaded mirrored: the software renderer's flipped copy
      // costs many times a plain one.
      if (const PixelTexture* pixels = PixelsTexture(*command.pixels, command)) {
        Tint(pixels->texture, command.color);
        SDL_SetTextureBlendMode(pixels->texture, pixels->opaque && command.color[3] >= 1.0F
                                                     ? SDL_BLENDMODE_NONE
                                                     : SDL_BLENDMODE_BLEND);
        // A copy, so the flip can be dropped: the texture already holds the mirrored pixels, and
        // flipping them again would undo that.
        DrawCommand placed = command;
        if (pixels->mirrored) placed.flipX = false;
        if (placed.angle == 0.0F && !placed.flipX && !placed.flipY) {
          // On whole pixels, so that what it covers is known exactly (FindOccluders).
          const SDL_Rect to = Snapped(command);
          SDL_RenderCopy(window_.Renderer(), pixels->texture, nullptr, &to);
        } else {
          Copy(window_.Renderer(), pixels->texture, placed, command.width, command.height);
        }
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

// Collects the camera pictures that hide what is drawn before them. It has to run before the Keep
// loop and again for each new command list, because the entries refer to commands by index.
void SdlRenderer::FindOccluders(const std::vector<DrawCommand>& commands) {
  occluders_.clear();
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const DrawCommand& command = commands[i];
    if (command.kind != DrawCommand::Kind::Pixels || command.pixels == nullptr ||
        command.angle != 0.0F || command.color[3] < 1.0F) {
      continue;
    }
    const CameraTexture* camera = command.pixels->GetCameraTexture();
    // A camera without a picture yet draws nothing, so it must not hide anything either.
    if (camera == nullptr || camera->PictureWidth() <= 0 || camera->PictureHeight() <= 0) continue;
    // A camera picture is opaque and drawn on whole pixels.
    if (command.flipY) continue;
    SDL_Rect rect = Snapped(command);
    if (command.clip.on) {
      rect = Cut(rect, {command.clip.x, command.clip.y, command.clip.width, command.clip.height});
    }
    // The index is kept because an occluder hides earlier commands only, never later ones.
    if (rect.w > 0 && rect.h > 0) occluders_.push_back({i, rect});
  }
}

// True when a single later camera picture holds the whole rectangle. Several that cover it
// together do not count.
bool SdlRenderer::Hidden(const DrawCommand& command, const SDL_Rect& rect) const {
  if (occluders_.empty() || rect.w <= 0 || rect.h <= 0) return false;
  const std::vector<DrawCommand>& commands = builder_.Commands();
  // A command that is a copy has no place in the list, so nothing can be said about what comes
  // after it.
  if (&command < commands.data() || &command >= commands.data() + commands.size()) return false;
  const auto index = static_cast<std::size_t>(&command - commands.data());
  for (const Occluder& occluder : occluders_) {
    SDL_Rect inside{};
    if (occluder.index > index && SDL_IntersectRect(&occluder.rect, &rect, &inside) == SDL_TRUE &&
        inside.w == rect.w && inside.h == rect.h) {
      return true;
    }
  }
  return false;
}

// Fetches the raster for a command and tells the cache which part of it can be seen, in the
// raster's own pixels.
PictureCache::Drawable SdlRenderer::Picture(const DrawCommand& command) {
  // For a turned or mirrored picture, a window rectangle does not map to a raster rectangle by a
  // plain shift, so no visible part is given.
  if (command.angle != 0.0F || command.flipX || command.flipY) {
    return pictures_.Texture(command.source, command.width, command.height);
  }
  // Where its own-size raster lands (as DrawPicture places it), cut to the window and the clip.
  const int w = static_cast<int>(std::lround(command.width));
  const int h = static_cast<int>(std::lround(command.height));
  const int left = static_cast<int>(std::lround(command.centerX - (static_cast<float>(w) * 0.5F)));
  const int top = static_cast<int>(std::lround(command.centerY - (static_cast<float>(h) * 0.5F)));
  SDL_Rect on = Cut({left, top, w, h}, {0, 0, frameWidth_, frameHeight_});
  if (command.clip.on) {
    on = Cut(on, {command.clip.x, command.clip.y, command.clip.width, command.clip.height});
  }
  // A 400 x 300 picture centred at (100, 150) has its left edge at -100. In a 320 x 480 window its
  // columns 100 to 400 are seen, so visible is {100, 0, 300, 300}.
  const PictureCache::Area visible = {on.x - left, on.y - top, on.w, on.h};
  // The parts under a later camera picture need no tiles yet.
  hiddenParts_.clear();
  const std::vector<DrawCommand>& commands = builder_.Commands();
  if (&command >= commands.data() && &command < commands.data() + commands.size()) {
    const auto index = static_cast<std::size_t>(&command - commands.data());
    for (const Occluder& occluder : occluders_) {
      if (occluder.index <= index) continue;
      // Relative to the raster's corner, so offsets can be negative and a part can reach beyond
      // the raster.
      hiddenParts_.push_back(
          {occluder.rect.x - left, occluder.rect.y - top, occluder.rect.w, occluder.rect.h});
    }
  }
  return pictures_.Texture(command.source, command.width, command.height, visible, hiddenParts_);
}

// Draws a picture from its grid of tiles at its own size. Tiles not made yet are filled in from
// the preview, so the picture shows at once and sharpens as tiles arrive as fresh areas.
void SdlRenderer::DrawTiles(const DrawCommand& command, const PictureCache::Drawable& picture) {
  SDL_Renderer* renderer = window_.Renderer();
  const int left =
      static_cast<int>(std::lround(command.centerX - (static_cast<float>(picture.width) * 0.5F)));
  const int top =
      static_cast<int>(std::lround(command.centerY - (static_cast<float>(picture.height) * 0.5F)));
  // The part that can be painted: the current clip if one is set, otherwise the whole window.
  SDL_Rect area = {0, 0, frameWidth_, frameHeight_};
  if (SDL_RenderIsClipEnabled(renderer) == SDL_TRUE) SDL_RenderGetClipRect(renderer, &area);
  const bool faded = command.color[3] < 1.0F;
  constexpr int side = PictureCache::kTileSide;
  const std::vector<PictureCache::Tile>& tiles = *picture.tiles;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const PictureCache::Tile& tile = tiles[i];
    // A made tile without a texture has nothing to show. One not made yet can be shown only if
    // there is a preview.
    if (tile.texture == nullptr && (tile.made || picture.preview == nullptr)) continue;
    // Tiles are stored row by row: with 5 columns, tile 13 is in column 3 of row 2.
    const int column = static_cast<int>(i % static_cast<std::size_t>(picture.columns));
    const int row = static_cast<int>(i / static_cast<std::size_t>(picture.columns));
    const int x = column * side;
    const int y = row * side;
    // Tiles in the last column and row are cut to the picture. If the side were 256, the third
    // column of a picture 600 wide would be 600 - 512 = 88 wide.
    const SDL_Rect to = {left + x, top + y, std::min(side, picture.width - x),
                         std::min(side, picture.height - y)};
    if (SDL_HasIntersection(&to, &area) == SDL_FALSE) continue;
    if (!tile.made) {
      // Still to come: its part of the small preview, stretched.
      constexpr int shrink = PictureCache::kPreviewShrink;
      // A narrow edge tile could shrink to a width or height of 0, so at least one preview pixel
      // is taken.
      const SDL_Rect from = {x / shrink, y / shrink, std::max(1, to.w / shrink),
                             std::max(1, to.h / shrink)};
      Tint(picture.preview, command.color);
      SDL_SetTextureBlendMode(picture.preview, picture.previewOpaque && !faded
                                                   ? SDL_BLENDMODE_NONE
                                                   : SDL_BLENDMODE_BLEND);
      SDL_RenderCopy(renderer, picture.preview, &from, &to);
      continue;
    }
    Tint(tile.texture, command.color);
    // A tile without bands is all of one kind and goes in a single copy.
    if (tile.bands.empty()) {
      SDL_SetTextureBlendMode(tile.texture, tile.kind == PictureCache::Band::Kind::Opaque && !faded
                                                ? SDL_BLENDMODE_NONE
                                                : SDL_BLENDMODE_BLEND);
      SDL_RenderCopy(renderer, tile.texture, nullptr, &to);
      continue;
    }
    for (const PictureCache::Band& band : tile.bands) {
      if (band.kind == PictureCache::Band::Kind::Clear) continue;
      SDL_SetTextureBlendMode(tile.texture, band.kind == PictureCache::Band::Kind::Opaque && !faded
                                                ? SDL_BLENDMODE_NONE
                                                : SDL_BLENDMODE_BLEND);
      // Source and target have the same size, so the rows are copied one to one without
      // stretching.
      const SDL_Rect from = {0, band.top, to.w, band.bottom - band.top};
      const SDL_Rect into = {to.x, to.y + band.top, to.w, band.bottom - band.top};
      SDL_RenderCopy(renderer, tile.texture, &from, &into);
    }
  }
}

// Takes the first way that fits: tiles, strips around a covering camera picture, a stretched copy,
// a snapped copy for turned or mirrored pictures, and otherwise a copy band by band.
void SdlRenderer::DrawPicture(const DrawCommand& command) {
  const PictureCache::Drawable picture = Picture(command);
  if (picture.tiles != nullptr) {
    DrawTiles(command, picture);
    return;
  }
  if (picture.texture == nullptr) return;
  // Under a camera picture drawn later (a preview's frame behind it): only the bands around it
  // are drawn, not the many pixels it hides.
  SDL_Renderer* renderer = window_.Renderer();
  const SDL_Rect bounds = Around(command.centerX, command.centerY, command.width, command.height,
                                 command.angle, kMargin);
  const std::vector<DrawCommand>& commands = builder_.Commands();
  // While the strips are drawn, this method calls itself for the same command. Without the flag it
  // would find the same occluder again and never end.
  if (!bandsDrawing_ && &command >= commands.data() &&
      &command < commands.data() + commands.size()) {
    const auto index = static_cast<std::size_t>(&command - commands.data());
    for (const Occluder& occluder : occluders_) {
      SDL_Rect under{};
      // Splitting is done only if the occluder covers at least a quarter of the bounds: for 400 x
      // 300 that is 30000 of 120000 pixels.
      if (occluder.index <= index ||
          SDL_IntersectRect(&occluder.rect, &bounds, &under) == SDL_FALSE ||
          static_cast<long long>(under.w) * under.h * 4 <
              static_cast<long long>(bounds.w) * bounds.h) {
        continue;
      }
      SDL_Rect area = {0, 0, frameWidth_, frameHeight_};
      const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
      if (clipped) SDL_RenderGetClipRect(renderer, &area);
      const SDL_Rect& o = occluder.rect;
      // Above and below at full width, then left and right at the occluder's height, so the strips
      // do not overlap. With bounds of 400 x 300 at the origin and an occluder at (100, 50) of 200
      // x 200, they are 400 x 50 twice and 100 x 200 twice. Where the occluder sticks out, a size
      // turns negative and Cut drops the strip.
      const SDL_Rect bands[4] = {
          {bounds.x, bounds.y, bounds.w, o.y - bounds.y},
          {bounds.x, o.y + o.h, bounds.w, bounds.y + bounds.h - (o.y + o.h)},
          {bounds.x, o.y, o.x - bounds.x, o.h},
          {o.x + o.w, o.y, bounds.x + bounds.w - (o.x + o.w), o.h},
      };
      bandsDrawing_ = true;
      for (const SDL_Rect& band : bands) {
        const SDL_Rect cut = Cut(band, area);
        if (cut.w <= 0 || cut.h <= 0) continue;
        SDL_RenderSetClipRect(renderer, &cut);
        DrawPicture(command);
      }
      bandsDrawing_ = false;
      // The caller's clip is put back, since Render sets a clip only when it changes from one
      // command to the next.
      SDL_RenderSetClipRect(renderer, clipped ? &area : nullptr);
      return;
    }
  }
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
    // Moves the centre so that the edges fall on whole pixels. A raster 51 wide centred at 100.3
    // starts at 74.8, rounded to 75, so its centre becomes 100.5.
    DrawCommand snapped = command;
    snapped.centerX = static_cast<float>(left) + (w * 0.5F);
    snapped.centerY = static_cast<float>(top) + (h * 0.5F);
    SDL_SetTextureBlendMode(picture.texture, blend(picture.opaque));
    Copy(renderer, picture.texture, snapped, w, h);
    return;
  }
  // Band by band: clear rows cost nothing, opaque rows are copied without blending, and so is
  // the opaque middle of mixed rows (blending a wholly opaque pixel copies it).
  const auto copy = [&](int x, int y, int across, int down, bool opaque) {
    // The splitting below yields empty pieces, for example where the inner part touches an edge or
    // misses a band.
    if (across <= 0 || down <= 0) return;
    SDL_SetTextureBlendMode(picture.texture, blend(opaque));
    const SDL_Rect from = {x, y, across, down};
    const SDL_Rect to = {left + x, top + y, across, down};
    SDL_RenderCopy(renderer, picture.texture, &from, &to);
  };
  const PictureCache::Area& inner = picture.inner;
  for (const PictureCache::Band& band : *picture.bands) {
    if (band.kind == PictureCache::Band::Kind::Clear) continue;
    const int rows = band.bottom - band.top;
    // Faded, all pieces are blended anyway, so splitting a band would gain nothing.
    if (band.kind == PictureCache::Band::Kind::Opaque || faded || inner.width <= 0) {
      copy(0, band.top, picture.width, rows, band.kind == PictureCache::Band::Kind::Opaque);
      continue;
    }
    // The rows of this band that the inner part shares. For band rows 20 to 80 and inner rows 30
    // to 70, that gives 10 blended rows, 40 rows split in three, and 10 blended rows. If the inner
    // part misses the band, from equals to and the band is blended in one piece.
    const int from = std::clamp(inner.y, band.top, band.bottom);
    const int to = std::clamp(inner.y + inner.height, band.top, band.bottom);
    copy(0, band.top, picture.width, from - band.top, false);
    copy(0, from, inner.x, to - from, false);
    copy(inner.x, from, inner.width, to - from, true);
    copy(inner.x + inner.width, from, picture.width - inner.x - inner.width, to - from, false);
    copy(0, to, picture.width, band.bottom - to, false);
  }
}

bool SdlRenderer::CoversWindow(const DrawCommand& command, int width, int height) {
  if (command.kind != DrawCommand::Kind::Picture || command.angle != 0.0F ||
      command.color[3] < 1.0F) {
    return false;
  }
  // The geometry is tested first because it is cheap, while Picture may have to make a raster.
  // Edges exactly on the window's edges count as covering.
  if (command.centerX - (command.width * 0.5F) > 0.0F ||
      command.centerX + (command.width * 0.5F) < static_cast<float>(width) ||
      command.centerY - (command.height * 0.5F) > 0.0F ||
      command.centerY + (command.height * 0.5F) < static_cast<float>(height)) {
    return false;
  }
  return Picture(command).opaque;
}

// Chooses between a glyph run and a text texture and works out the centre and size. Bounds and
// DrawText both use it, so what is damaged and what is drawn agree. At most one of run and text is
// set; with neither, there is nothing to draw.
SdlRenderer::PlacedText SdlRenderer::PlaceText(const DrawCommand& command) {
  PlacedText placed;
  placed.centerX = command.centerX;
  placed.centerY = command.centerY;
  const int wrap = static_cast<int>(command.width);
  if (command.angle == 0.0F && command.outline) {
    // A number that changes every frame: drawn from glyphs, no texture made for it.
    const GlyphCache::Run* run = glyphs_.Layout(command.source, command.fontPixels);
    // The outline on both sides does not count against the width: a run 106 wide with a 3 pixel
    // outline still fits into 100.
    const int border = 2 * TextCache::OutlinePixels(command.fontPixels);
    if (run != nullptr && (wrap <= 0 || run->width - border <= wrap)) {
      placed.run = run;
      placed.width = static_cast<float>(run->width);
      placed.height = static_cast<float>(run->height);
      // Moves the centre so that the left edges meet. In a width of 200 centred at 300, a run 80
      // wide gets its centre at 240 and so starts at 200.
      if (command.alignLeft && wrap > 0) placed.centerX += (placed.width - command.width) * 0.5F;
      return placed;
    }
  }
  placed.text =
      texts_.Get(command.source, command.fontPixels, wrap, command.alignLeft, command.outline);
  if (placed.text == nullptr) return placed;
  placed.width = static_cast<float>(placed.text->width);
  placed.height = static_cast<float>(placed.text->height);
  if (command.alignLeft && wrap > 0) {
    // Against the left edge of the width, along the text's own (turned) x axis; a text taller
    // than its rectangle starts at the rectangle's top, so its beginning is never cut off.
    const float shift = (placed.width - command.width) * 0.5F;
    const float down =
        placed.height > command.height ? (placed.height - command.height) * 0.5F : 0.0F;
    // Turns the offset (shift, down) by the text's angle. At 90 degrees a shift of -60 moves the
    // centre 60 up instead of 60 to the left.
    const float radians = command.angle * std::numbers::pi_v<float> / 180.0F;
    placed.centerX += (shift * std::cos(radians)) - (down * std::sin(radians));
    placed.centerY += (shift * std::sin(radians)) + (down * std::cos(radians));
  }
  return placed;
}

void SdlRenderer::DrawText(const DrawCommand& command) {
  const PlacedText placed = PlaceText(command);
  if (placed.run != nullptr) {
    // The glyph cache is given the top left corner, whereas Copy below works from the centre.
    glyphs_.Draw(*placed.run, placed.centerX - (placed.width * 0.5F),
                 placed.centerY - (placed.height * 0.5F), command.color);
    return;
  }
  if (placed.text == nullptr) return;
  Tint(placed.text->texture, command.color);
  DrawCommand at = command;
  at.centerX = placed.centerX;
  at.centerY = placed.centerY;
  Copy(window_.Renderer(), placed.text->texture, at, placed.width, placed.height);
}

// The sizes must match the Toast case in Bounds, whose rectangle decides what is repainted. The
// box is filled first so that the text lies on top.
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

// Rounds the edges and not the size, so two rectangles that share an edge meet without a gap. A
// width of 5.4 centred at 10 runs from 7 to 13 and is 6 wide. FindOccluders, Bounds, PixelsTexture
// and Draw rely on getting the same result here.
SDL_Rect SdlRenderer::Snapped(const DrawCommand& command) {
  const auto left = static_cast<int>(std::lround(command.centerX - (command.width * 0.5F)));
  const auto top = static_cast<int>(std::lround(command.centerY - (command.height * 0.5F)));
  const auto right = static_cast<int>(std::lround(command.centerX + (command.width * 0.5F)));
  const auto bottom = static_cast<int>(std::lround(command.centerY + (command.height * 0.5F)));
  return {left, top, right - left, bottom - top};
}

// Holds only when the picture is shrunk or shown at its own size: 640 x 480 drawn at 160 x 120
// qualifies, at 800 x 600 it does not and is left to SDL to stretch.
bool SdlRenderer::CameraAtDrawnSize(const DrawCommand& command) {
  const CameraTexture* camera =
      command.pixels != nullptr ? command.pixels->GetCameraTexture() : nullptr;
  if (camera == nullptr || command.angle != 0.0F || command.flipY) return false;
  const SDL_Rect to = Snapped(command);
  return to.w >= 1 && to.h >= 1 && to.w <= camera->PictureWidth() &&
         to.h <= camera->PictureHeight();
}

// Returns the cached texture for an image, uploading again when its content, size or mirroring
// changed, or null if there is nothing to draw. The entry stays owned by pixelTextures_, so the
// pointer is for use at once and not for keeping.
const SdlRenderer::PixelTexture* SdlRenderer::PixelsTexture(const RawImage& image,
                                                            const DrawCommand& command) {
  const CameraTexture* camera = image.GetCameraTexture();
  const bool mirrored = camera != nullptr && command.flipX;
  const int pictureWidth = camera != nullptr ? camera->PictureWidth() : image.PixelWidth();
  const int pictureHeight = camera != nullptr ? camera->PictureHeight() : image.PixelHeight();
  const std::uint64_t version =
      camera != nullptr ? camera->PictureVersion() : image.PixelsVersion();
  if (pictureWidth <= 0 || pictureHeight <= 0) return nullptr;  // a camera before its first one
  // A camera picture drawn smaller than it is (the corner preview) is uploaded at the drawn size,
  // sampled as a stretch would: the upload and the copy both touch only the pixels shown.
  const bool atDrawnSize = CameraAtDrawnSize(command);
  const SDL_Rect drawnRect = Snapped(command);
  const int width = atDrawnSize ? drawnRect.w : pictureWidth;
  const int height = atDrawnSize ? drawnRect.h : pictureHeight;
  // Creates an empty entry the first time an image is seen; its failed texture test leads on to
  // the creation below.
  PixelTexture& entry = pixelTextures_[image.Id()];
  entry.lastUsed = frame_;
  // The source is compared too, since versions of two different cameras could be equal by chance.
  // For an ordinary image it is null.
  if (entry.texture != nullptr && entry.source == camera && entry.version == version &&
      entry.mirrored == mirrored && entry.width == width && entry.height == height) {
    return &entry;
  }
  // A camera picture goes in the window's own pixel layout, so drawing it converts nothing.
  const Uint32 format = camera != nullptr ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
  Uint32 made = 0;
  if (entry.texture != nullptr) SDL_QueryTexture(entry.texture, &made, nullptr, nullptr, nullptr);
  // A new version or mirroring alone reuses the texture and just uploads into it. The format
  // differs when an image changes between ordinary pixels and a camera.
  if (entry.texture == nullptr || entry.width != width || entry.height != height ||
      made != format) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
    entry.texture =
        SDL_CreateTexture(window_.Renderer(), format, SDL_TEXTUREACCESS_STREAMING, width, height);
    entry.width = width;
    entry.height = height;
    if (entry.texture == nullptr) {
      // Leaves no entry without a texture behind. The reference entry is dead after this, so the
      // method must return at once.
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
    // Locked memory does not hold the old pixels, so the loops below write each one. Its rows can
    // be longer than width * 4 bytes, hence the addressing by pitch.
    if (SDL_LockTexture(entry.texture, nullptr, &locked, &pitch) != 0) return nullptr;
    const std::uint8_t* from = camera->Pixels().data();
    // Sampled as the renderer's smoothed stretch does: between the two source pixels nearest
    // each pixel's centre on each side, weighted in 256ths.
    const auto sample = [](int at, int out, int in) {
      // Shrinking 8 pixels to 4, output 1 has its centre at 1.5 * 2 - 0.5 = 2.5, so source pixels
      // 2 and 3 count half each. At equal sizes the centre falls on the pixel itself and the
      // weight is 0, an exact copy.
      const double centre = ((at + 0.5) * in / out) - 0.5;
      const int first = std::clamp(static_cast<int>(std::floor(centre)), 0, in - 1);
      const int weight =
          std::clamp(static_cast<int>(std::lround((centre - first) * 256.0)), 0, 256);
      // At the far edge both neighbours are the last pixel, so nothing beyond the row is read.
      return Sample{first, std::min(first + 1, in - 1), weight};
    };
    // Worked out once and used for all rows. Mirroring happens here by storing each sample in the
    // opposite slot, so the pixel loop does not have to know about it.
    columns_.resize(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
      columns_[static_cast<std::size_t>(mirrored ? width - 1 - x : x)] =
          sample(x, width, pictureWidth);
    const auto stride = static_cast<std::size_t>(pictureWidth) * 4U;
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) +
                                                   (static_cast<std::ptrdiff_t>(y) * pitch));
      const Sample down = sample(y, height, pictureHeight);
      const std::uint8_t* upper = from + (static_cast<std::size_t>(down.first) * stride);
      const std::uint8_t* lower = from + (static_cast<std::size_t>(down.second) * stride);
      const int wy = down.weight;
      for (int x = 0; x < width; ++x) {
        const Sample& across = columns_[static_cast<std::size_t>(x)];
        const std::size_t a = static_cast<std::size_t>(across.first) * 4U;
        const std::size_t b = static_cast<std::size_t>(across.second) * 4U;
        const int wx = across.weight;
        std::uint32_t channels[4];
        for (std::size_t c = 0; c < 4; ++c) {
          const int top = (upper[a + c] * (256 - wx)) + (upper[b + c] * wx);
          const int bottom = (lower[a + c] * (256 - wx)) + (lower[b + c] * wx);
          // Both weightings together scale by 65536, and adding 32768 rounds to nearest. The
          // largest value, 255 * 65536, fits an int, and a pure 255 comes out as 255 again.
          channels[c] =
              static_cast<std::uint32_t>(((top * (256 - wy)) + (bottom * wy) + 32768) >> 16);
        }
        // The source bytes come as red, green, blue, alpha and are packed into one word with alpha
        // on top, as ARGB8888 wants it.
        row[x] = (channels[3] << 24U) | (channels[0] << 16U) | (channels[1] << 8U) | channels[2];
      }
    }
    SDL_UnlockTexture(entry.texture);
  }
  // Notes what the texture now holds, for the early return in the next call. Ordinary images can
  // have see-through pixels, so only a camera's count as opaque.
  entry.source = camera;
  entry.version = version;
  entry.opaque = camera != nullptr;
  entry.mirrored = mirrored;
  return &entry;
}

void SdlRenderer::TakeDueScreenshots() {
  // Several shots can be due in one frame and then save the same picture. The loop relies on
  // NextDue moving on with each call; a failed save is logged and not tried again here.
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

// Counts the frame and lets the caches close theirs. It runs after drawing, so what this frame
// used is already marked.
void SdlRenderer::EndFrame() {
  ++frame_;
  pictures_.EndFrame();
  texts_.EndFrame();
  // The texture is destroyed in the test itself, as the entry is erased right after and its
  // pointer would be lost.
  std::erase_if(pixelTextures_, [this](const auto& entry) {
    if (frame_ - entry.second.lastUsed <= kKeepPixelFrames) return false;
    SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

}  // namespace tobbel
