/*
 * Formats a measured delay as one line in English or Chinese, with the rounding and the slow mark
 * shared by both.
 */
#include "app/CameraToHeroLine.h"

#include <cmath>

namespace tobbel {
namespace {

long Milliseconds(double seconds) {
  return std::lround(seconds * 1000.0);
}

// Judged on the figure shown, so "100 ms" never reads as slow.
std::string Figure(double seconds, const char* unit, const char* slow) {
  // 0.1004 s rounds to 100 and gets no mark, while 0.1006 s rounds to 101 and does.
  const long ms = Milliseconds(seconds);
  return std::to_string(ms) + unit +
         (ms > Milliseconds(CameraToHeroLine::kSlowSeconds) ? slow : "");
}

}  // namespace

std::string CameraToHeroLine::English(std::optional<double> seconds) {
  if (!seconds) return "camera to hero: not measured yet";
  return "camera to hero: " + Figure(*seconds, " ms", " (slow)");
}

std::string CameraToHeroLine::Chinese(std::optional<double> seconds) {
  if (!seconds) return "摄像头到角色：还没有测到";
  return "摄像头到角色：" + Figure(*seconds, " 毫秒", "（偏慢）");
}

}  // namespace tobbel
