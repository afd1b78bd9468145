/*
 * Builds a three-level chain under the engine's scene and checks that Find follows slash-separated
 * paths, reaches a deeper node by bare name and gives null for a miss.
 */
#include "platform/Node.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ManualClock.h"

namespace tobbel {
namespace {

TEST(NodeTest, FindsChildByPath) {
  ManualClock clock;
  Engine engine(clock);
  Node* a = engine.GetScene().Add(std::make_unique<Node>("a"));
  Node* b = a->CreateChild("b");
  Node* c = b->CreateChild("c");
  EXPECT_EQ(a->Find("b/c"), c);
  EXPECT_EQ(a->Find("b/x"), nullptr);
  EXPECT_EQ(engine.GetScene().Find("c"), c);
}

}  // namespace
}  // namespace tobbel
