/*
 * Draws a room and figures as flat shapes into an RGBA picture that the caller has already sized.
 * The room is painted once per picture size, kept, and copied in as the background; the figures go
 * over it in the order given, and brightness and noise are applied last, to everything. Positions
 * are fractions of the picture and body parts are fractions of the figure's size, so the scene
 * scales with the resolution. y grows downward.
 */
#include "platform/camera/SyntheticPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tobbel {
namespace {

using Rgb = SyntheticFigure::Rgb;

constexpr Rgb kWall = {226, 218, 200};
constexpr Rgb kFloor = {164, 124, 86};
constexpr Rgb kSkirting = {112, 84, 58};
constexpr Rgb kWindow = {176, 208, 232};
constexpr Rgb kFrame = {250, 250, 246};
constexpr Rgb kShoe = {40, 40, 44};
constexpr Rgb kHair = {70, 46, 30};
constexpr float kFloorLine = 0.66F;  // where the wall meets the floor, fraction of the height

// Drawing on one RGBA picture, clipped to it.
class Canvas {
 public:
  explicit Canvas(CameraPicture& picture) : p_(picture) {}

  void Rect(float x0, float y0, float x1, float y1, const Rgb& c) {
    // Edges are rounded outward and the far ones are exclusive: 2.3 to 4.1 fills columns 2, 3 and
    // 4. The limits also keep Put inside the picture.
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int right = std::min(p_.width, static_cast<int>(std::ceil(x1)));
    const int top = std::max(0, static_cast<int>(std::floor(y0)));
    const int bottom = std::min(p_.height, static_cast<int>(std::ceil(y1)));
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        Put(x, y, c);
  }

  void Disc(float cx, float cy, float r, const Rgb& c) { Capsule(cx, cy, cx, cy, r, c); }

  // Every pixel within r of the segment a-b: a limb with round ends.
  void Capsule(float ax, float ay, float bx, float by, float r, const Rgb& c) {
    // Only a bounding box, clipped to the picture; the distance test below decides which of its
    // pixels are painted.
    const int left = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - r)));
    const int right = std::min(p_.width, static_cast<int>(std::ceil(std::max(ax, bx) + r)) + 1);
    const int top = std::max(0, static_cast<int>(std::floor(std::min(ay, by) - r)));
    const int bottom = std::min(p_.height, static_cast<int>(std::ceil(std::max(ay, by) + r)) + 1);
    const float dx = bx - ax;
    const float dy = by - ay;
    // Zero when both ends coincide, as for a Disc; t then stays 0, which avoids the division and
    // measures the distance to that point.
    const float length2 = (dx * dx) + (dy * dy);
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        // Measured from the pixel's centre, relative to a.
        const float px = static_cast<float>(x) + 0.5F - ax;
        const float py = static_cast<float>(y) + 0.5F - ay;
        // Where the nearest point of the segment lies, 0 at a and 1 at b. The clamp keeps it off
        // the line's extension, which makes the ends round.
        const float t =
            length2 > 0.0F ? std::clamp(((px * dx) + (py * dy)) / length2, 0.0F, 1.0F) : 0.0F;
        const float ex = px - (t * dx);
        const float ey = py - (t * dy);
        if ((ex * ex) + (ey * ey) <= r * r) Put(x, y, c);
      }
    }
  }

 private:
  // Does no bounds check: x and y must already be clipped, as Rect and Capsule do.
  void Put(int x, int y, const Rgb& c) {
    std::uint8_t* px =
        &p_.rgba[((static_cast<std::size_t>(y) * static_cast<std::size_t>(p_.width)) +
                  static_cast<std::size_t>(x)) *
                 4U];
    px[0] = c[0];
    px[1] = c[1];
    px[2] = c[2];
    px[3] = 255;
  }

  CameraPicture& p_;
};

// The direction of a limb hanging at `raise` (0 down .. 1 up), turned outward to `side`
// (-1 picture left, 1 right), plus a further turn.
void Direction(float raise, float side, float extra, float& x, float& y) {
  // Counted from straight down: 0 gives 0.08 pi (about 14 degrees) and 1 gives 0.96 pi (about 173
  // degrees), so without a further turn the limb keeps a slight outward slant.
  const float angle = (0.08F + (0.88F * std::clamp(raise, 0.0F, 1.0F))) * std::numbers::pi_v<float>;
  const float turned = angle + extra;
  x = side * std::sin(turned);
  // Positive is down the picture, so a hanging limb has a cosine near 1.
  y = std::cos(turned);
}

void PaintFigure(Canvas& canvas, const SyntheticFigure& f, int width, int height) {
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  const float size = f.height * h;
  const float cx = f.centerX * w;
  // The rest of the body is placed upward from the feet, so a lift moves the whole figure.
  const float feet = (f.feetY - f.lift) * h;
  const float crouch = std::clamp(f.crouch, 0.0F, 1.0F);

  const float legLength = 0.45F * size;
  // A full crouch leaves 0.55 of the leg's length between hip and feet.
  const float legDrop = legLength * (1.0F - (0.45F * crouch));  // hip above feet
  const float hipY = feet - legDrop;
  const float torsoTop = hipY - (0.36F * size);
  const float headR = 0.095F * size;
  const float headY = torsoTop - (0.03F * size) - headR;
  const float limb = 0.045F * size;

  // Legs: hip, knee (out to the side when squatting), foot.
  for (const float side : {-1.0F, 1.0F}) {
    const float hipX = cx + (side * 0.07F * size);
    const float footX = cx + (side * (0.08F + (0.05F * crouch)) * size);
    // Halfway between hip and foot when standing; a crouch pushes it outward, so the shortened leg
    // looks bent.
    const float kneeX = ((hipX + footX) * 0.5F) + (side * 0.12F * crouch * size);
    const float kneeY = (hipY + feet) * 0.5F;
    canvas.Capsule(hipX, hipY, kneeX, kneeY, limb * 1.2F, f.trousers);
    canvas.Capsule(kneeX, kneeY, footX, feet - limb, limb * 1.2F, f.trousers);
    canvas.Rect(footX - (limb * 1.6F), feet - (limb * 1.3F), footX + (limb * 1.6F), feet, kShoe);
  }
  // Torso and head.
  canvas.Rect(cx - (0.13F * size), torsoTop, cx + (0.13F * size), hipY + limb, f.shirt);
  // Later shapes cover earlier ones: the neck, then the head over it, then the hair as a bar
  // across the top of the head.
  canvas.Capsule(cx, torsoTop - (0.04F * size), cx, torsoTop, limb, f.skin);
  canvas.Disc(cx, headY, headR, f.skin);
  canvas.Rect(cx - headR, headY - headR, cx + headR, headY - (0.45F * headR), kHair);
  // Arms: the child's right one on the picture's left.
  struct Arm {
    float side;
    float raise;
    float swing;
  };
  const Arm arms[] = {{-1.0F, f.rightArmRaise, f.rightForearmSwing},
                      {1.0F, f.leftArmRaise, f.leftForearmSwing}};
  for (const Arm& arm : arms) {
    const float shoulderX = cx + (arm.side * 0.12F * size);
    const float shoulderY = torsoTop + limb;
    float ux = 0.0F;
    float uy = 0.0F;
    Direction(arm.raise, arm.side, 0.0F, ux, uy);
    const float elbowX = shoulderX + (ux * 0.17F * size);
    const float elbowY = shoulderY + (uy * 0.17F * size);
    // Direction mirrors the left arm, so multiplying the swing by the side makes a positive swing
    // turn both forearms the same way round in the picture.
    Direction(arm.raise, arm.side, arm.swing * arm.side, ux, uy);
    const float handX = elbowX + (ux * 0.16F * size);
    const float handY = elbowY + (uy * 0.16F * size);
    canvas.Capsule(shoulderX, shoulderY, elbowX, elbowY, limb, f.shirt);
    canvas.Capsule(elbowX, elbowY, handX, handY, limb * 0.9F, f.skin);
  }
}

std::uint8_t Clamp(float value) {
  // Rounded and limited before the cast, since a value such as -3 or 260 would otherwise wrap
  // round.
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

void SyntheticPainter::PaintRoom(int width, int height) {
  room_.Resize(width, height);
  Canvas canvas(room_);
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  // The order counts: the skirting goes over the wall's lower edge, and the window pane over its
  // larger frame, which leaves a rim.
  canvas.Rect(0, 0, w, kFloorLine * h, kWall);
  canvas.Rect(0, kFloorLine * h, w, h, kFloor);
  canvas.Rect(0, (kFloorLine - 0.015F) * h, w, kFloorLine * h, kSkirting);
  // A window on the left and a picture on the right: things that stay put behind the child.
  canvas.Rect(0.06F * w, 0.10F * h, 0.26F * w, 0.42F * h, kFrame);
  canvas.Rect(0.075F * w, 0.12F * h, 0.245F * w, 0.40F * h, kWindow);
  canvas.Rect(0.78F * w, 0.16F * h, 0.92F * w, 0.34F * h, kSkirting);
  canvas.Rect(0.79F * w, 0.175F * h, 0.91F * w, 0.325F * h, {132, 170, 96});
}

void SyntheticPainter::Paint(std::span<const SyntheticFigure> figures, const SyntheticLook& look,
                             CameraPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return;
  // Repainted only when the size changes; a run of equal pictures costs one copy each for the
  // background.
  if (room_.width != picture.width || room_.height != picture.height)
    PaintRoom(picture.width, picture.height);
  // Replaces every pixel, alpha included, so nothing of the buffer's previous picture shows
  // through.
  std::copy(room_.rgba.begin(), room_.rgba.end(), picture.rgba.begin());
  Canvas canvas(picture);
  for (const SyntheticFigure& figure : figures)
    PaintFigure(canvas, figure, picture.width, picture.height);
  // A look that changes nothing skips the pass over all pixels.
  if (look.brightness == 1.0F && look.noise <= 0.0F) return;
  // xorshift32: cheap, and the same seed gives the same grain.
  std::uint32_t state = look.noiseSeed != 0 ? look.noiseSeed : 1U;
  const float spread = std::clamp(look.noise, 0.0F, 1.0F) * 255.0F;
  for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
    // The three colour channels only; alpha stays at 255.
    for (std::size_t c = 0; c < 3; ++c) {
      float value = static_cast<float>(picture.rgba[i + c]) * look.brightness;
      if (spread > 0.0F) {
        // The state runs on from channel to channel, so red, green and blue get different noise.
        state ^= state << 13U;
        state ^= state >> 17U;
        state ^= state << 5U;
        // Maps the low 16 bits to -spread..spread: with noise 0.1, 0 gives -25.5 and 65535 gives
        // 25.5.
        value += ((static_cast<float>(state & 0xFFFFU) / 65535.0F) - 0.5F) * 2.0F * spread;
      }
      picture.rgba[i + c] = Clamp(value);
    }
  }
}

}  // namespace tobbel
