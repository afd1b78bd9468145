// The developers' read-outs stay off a child's screen unless the program runs with --debug.
#include "screens/DebugOnly.h"

#include <gtest/gtest.h>

#include "app/Diagnostics.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Node.h"
#include "support/EngineFixture.h"
#include "support/GameComponents.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

class DebugOnlyTest : public ::testing::Test {
 protected:
  ~DebugOnlyTest() override { Diagnostics::debugKeys = false; }
  test::EngineFixture fx;
};

TEST_F(DebugOnlyTest, TheNodeGoesWhenItFirstShowsUnlessDebugging) {
  for (const bool debug : {false, true}) {
    Diagnostics::debugKeys = debug;
    Node* readOut = fx.Add(debug ? "debugging" : "playing");
    readOut->AddComponent<DebugOnly>();
    fx.Frames(1);
    EXPECT_EQ(readOut->ActiveSelf(), debug) << (debug ? "with --debug" : "without --debug");
  }
}

// The camera preview's send rate ("Rate: 30") is such a read-out.
TEST_F(DebugOnlyTest, TheCameraPreviewsSendRateIsOne) {
  test::LogCapture logs;
  ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
  test::RegisterGameComponents();
  Node* view = TemplateLoader::Shared().Instantiate("Screens/ViewCamera", fx.Add("Canvas"));
  ASSERT_NE(view, nullptr);
  const Node* rate = view->Find("can/rate");
  ASSERT_NE(rate, nullptr);
  EXPECT_NE(rate->GetComponent<DebugOnly>(), nullptr);
}

}  // namespace
}  // namespace tobbel
