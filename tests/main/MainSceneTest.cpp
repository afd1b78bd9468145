/*
 * Builds the main scene into a test engine, once from the shipped resources and once from a root
 * where it is not found, and checks the top-level nodes or the logged error.
 */
#include "main/MainScene.h"

#include <gtest/gtest.h>

#include "platform/resource/ResourceLoader.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

TEST(MainSceneTest, ShippedSceneHasLauncherThenMainCameraAtTopLevel) {
  ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
  test::EngineFixture fx;
  ASSERT_TRUE(MainScene::Build(fx.engine.GetScene()));
  Node& root = fx.engine.GetScene().Root();
  ASSERT_GE(root.ChildCount(), 2U);
  EXPECT_EQ(root.Child(0)->Name(), "Launcher");
  ASSERT_NE(fx.engine.GetScene().Find("Main Camera"), nullptr);
  EXPECT_TRUE(root.Child(0)->ActiveInHierarchy());
  fx.Frames(3);
  EXPECT_EQ(fx.engine.GetScene().Find("Launcher"), root.Child(0));
}

TEST(MainSceneTest, MissingSceneIsReported) {
  test::LogCapture capture;
  ResourceLoader::Shared().SetRoot(TOBBEL_TEST_FIXTURES "/resources/Room");
  test::EngineFixture fx;
  EXPECT_FALSE(MainScene::Build(fx.engine.GetScene()));
  EXPECT_EQ(fx.engine.GetScene().Root().ChildCount(), 0U);
  EXPECT_FALSE(capture.errors.empty());
  // The loader is shared by the whole process, so the root is put back for later tests; the EXPECT
  // checks above do not return early.
  ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
}

}  // namespace
}  // namespace tobbel
