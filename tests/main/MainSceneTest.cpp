#include "main/MainScene.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace tobbel {
namespace {

TEST(MainSceneTest, LauncherThenMainCameraAtTopLevel) {
  test::EngineFixture fx;
  MainScene::Build(fx.engine.GetScene());
  Node& root = fx.engine.GetScene().Root();
  ASSERT_EQ(root.ChildCount(), 2U);
  EXPECT_EQ(root.Child(0)->Name(), "Launcher");
  EXPECT_EQ(root.Child(1)->Name(), "Main Camera");
  EXPECT_TRUE(root.Child(0)->ActiveInHierarchy());
  EXPECT_TRUE(root.Child(1)->ActiveInHierarchy());
  fx.Frames(3);
  EXPECT_EQ(fx.engine.GetScene().Find("Launcher"), root.Child(0));
}

}  // namespace
}  // namespace tobbel
