// The recognition link's trace: silent unless a developer switches it on, and then ordinary
// debug lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/device/Log.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(LogTraceTest, TraceLinesOnlyWhileTracingIsOn) {
  test::LogCapture logs;
  Log::Trace("silent by default");
  EXPECT_FALSE(Log::Tracing());
  Log::SetTracing(true);
  Log::Trace("heard");
  Log::SetTracing(false);
  Log::Trace("silent again");
  EXPECT_THAT(logs.debug, ElementsAre("heard"));
  EXPECT_THAT(logs.errors, IsEmpty());
}

}  // namespace
}  // namespace tobbel
