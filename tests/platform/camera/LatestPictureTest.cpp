// The capture thread's hand-over: only the newest picture is kept, buffers are swapped between
// the threads, never shared (run under the thread sanitizer too).
#include "platform/camera/LatestPicture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/camera/CaptureThread.h"

namespace tobbel {
namespace {

void Stamp(CameraPicture& picture, std::uint32_t number) {
  picture.Resize(8, 8);
  std::fill(picture.rgba.begin(), picture.rgba.end(), static_cast<std::uint8_t>(number));
  std::memcpy(picture.rgba.data(), &number, sizeof number);
}

std::uint32_t NumberOf(const CameraPicture& picture) {
  std::uint32_t number = 0;
  std::memcpy(&number, picture.rgba.data(), sizeof number);
  // Every byte but the stamp is the low byte: a torn picture would show.
  for (std::size_t i = sizeof number; i < picture.rgba.size(); ++i)
    EXPECT_EQ(picture.rgba[i], static_cast<std::uint8_t>(number));
  return number;
}

TEST(LatestPicture, KeepsOnlyTheNewest) {
  LatestPicture latest;
  CameraPicture into;
  EXPECT_FALSE(latest.Take(into));
  CameraPicture made;
  for (std::uint32_t n = 1; n <= 3; ++n) {
    Stamp(made, n);
    latest.Publish(made);
  }
  ASSERT_TRUE(latest.Take(into));
  EXPECT_EQ(NumberOf(into), 3U);
  EXPECT_FALSE(latest.Take(into));  // nothing new since
  EXPECT_EQ(latest.Published(), 3U);
  EXPECT_EQ(latest.Dropped(), 2U);
}

TEST(LatestPicture, ATakerOnAnotherThreadSeesRisingWholePictures) {
  LatestPicture latest;
  constexpr std::uint32_t kPictures = 20000;
  std::thread producer([&latest] {
    CameraPicture picture;
    for (std::uint32_t n = 1; n <= kPictures; ++n) {
      Stamp(picture, n);
      latest.Publish(picture);
    }
  });
  CameraPicture into;
  std::uint32_t last = 0;
  std::uint32_t takes = 0;
  while (last < kPictures) {
    if (!latest.Take(into)) continue;
    const std::uint32_t n = NumberOf(into);
    ASSERT_GT(n, last);
    last = n;
    ++takes;
  }
  producer.join();
  EXPECT_EQ(last, kPictures);
  EXPECT_EQ(latest.Published(), kPictures);
  EXPECT_EQ(latest.Dropped() + takes, kPictures);
}

TEST(CaptureThread, GrabsUntilDestroyed) {
  LatestPicture latest;
  std::atomic<std::uint32_t> grabbed{0};
  {
    CaptureThread thread(latest, [&grabbed](CameraPicture& picture, const std::stop_token&) {
      const std::uint32_t n = ++grabbed;
      if (n % 3 == 0) return false;  // a timeout now and then
      Stamp(picture, n);
      return true;
    });
    CameraPicture into;
    std::uint32_t last = 0;
    while (last < 50) {
      if (latest.Take(into)) {
        const std::uint32_t n = NumberOf(into);
        EXPECT_GT(n, last);
        EXPECT_NE(n % 3, 0U);
        last = n;
      }
    }
  }
  const std::uint32_t after = grabbed.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(grabbed.load(), after);  // stopped and joined
}

}  // namespace
}  // namespace tobbel
