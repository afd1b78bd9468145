/*
 * Checks what a tip request logs and shows, first with no activity set and then with a
 * ToastOverlay in that role. The activity is static state that outlives a test, so each test sets
 * it before its own call.
 */
#include "app/NativeAndroidAPI.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/device/ToastOverlay.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;

TEST(NativeAndroidAPITest, WithoutActivityTwoLinesAndNoFailure) {
  test::LogCapture capture;
  NativeAndroidAPI::SetActivity(nullptr);
  NativeAndroidAPI::ShowSystemTips("再按一次返回退出");
  EXPECT_THAT(capture.debug,
              ElementsAre("Native ShowSystemTips: msg 再按一次返回退出",
                          "Exception during ShowSystemTips:", "no current activity"));
  EXPECT_TRUE(capture.errors.empty());
}

TEST(NativeAndroidAPITest, OverlayShowsTheMessageForTwoSeconds) {
  test::LogCapture capture;
  test::EngineFixture fx;
  ToastOverlay overlay(fx.engine.Time());
  NativeAndroidAPI::SetActivity(&overlay);
  fx.Frames(1);
  NativeAndroidAPI::ShowSystemTips("hello");
  EXPECT_THAT(capture.debug, ElementsAre("Native ShowSystemTips: msg hello"));
  // At 60 frames a second, 114 frames are 1.9 s and 12 more make 2.1 s, on either side of the
  // two-second limit.
  fx.Frames(114);  // 1.9 s later
  EXPECT_EQ(overlay.Visible(), "hello");
  fx.Frames(12);  // 2.1 s
  EXPECT_EQ(overlay.Visible(), "");
  // The overlay is a local, so the static pointer is cleared before it goes out of scope.
  NativeAndroidAPI::SetActivity(nullptr);
}

}  // namespace
}  // namespace tobbel
