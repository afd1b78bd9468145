/*
 * Checks that ordinary and error lines reach their own logs, and that socket lines appear only
 * while their switch is on.
 */
#include "app/LogUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(LogUtilsTest, LinesGoToTheirLogs) {
  test::LogCapture logs;
  LogUtils::Log("ask version: 1.0");
  LogUtils::LogError("TestReceive error: eof");
  EXPECT_THAT(logs.debug, ElementsAre("ask version: 1.0"));
  EXPECT_THAT(logs.errors, ElementsAre("TestReceive error: eof"));
}

TEST(LogUtilsTest, SocketTraceOnlyWhileSwitchedOn) {
  test::LogCapture logs;
  LogUtils::LogSocket("silent by default");
  EXPECT_THAT(logs.debug, IsEmpty());

  // The switch is static and keeps its value after the test, so it is turned off again below; the
  // first check relies on it being off.
  LogUtils::isLogSocket = true;
  LogUtils::LogSocket("heard");
  LogUtils::isLogSocket = false;
  LogUtils::LogSocket("silent again");
  EXPECT_THAT(logs.debug, ElementsAre("heard"));
  EXPECT_THAT(logs.errors, IsEmpty());
}

}  // namespace
}  // namespace tobbel
