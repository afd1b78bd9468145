#include "recognition/FramerLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/device/Log.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;

TEST(FramerLogTest, ErrorsAlwaysAndTheTraceOnlyOnTheSocketChannel) {
  test::LogCapture logs;
  FramerLog lines;
  lines.Error("DoPackage error:  总长 0 原始长：606");
  EXPECT_FALSE(lines.Tracing());
  lines.Trace("silent");

  Log::SetTracing(true);
  const bool tracing = lines.Tracing();
  lines.Trace("-----------*********************: 102 总长 10 原始长：10");
  Log::SetTracing(false);

  EXPECT_TRUE(tracing);
  EXPECT_THAT(logs.errors, ElementsAre("DoPackage error:  总长 0 原始长：606"));
  EXPECT_THAT(logs.debug, ElementsAre("-----------*********************: 102 总长 10 原始长：10"));
}

}  // namespace
}  // namespace tobbel
