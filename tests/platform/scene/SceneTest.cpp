/*
 * Drives nodes and behaviours through the scene on a test engine and checks callback order, lookup
 * by name and path, deferred destruction, error handling and world placement. Recorder components
 * append their callbacks to the shared log. OnEnable and OnDisable arrive inside the call that
 * changes the active state, while Start, Update and LateUpdate need a frame, so the tests mix
 * direct calls with Frames and compare the whole sequence.
 */
#include "platform/scene/Scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using test::EngineFixture;
using test::Recorder;
using ::testing::ElementsAre;

// The log is a base before the engine so that it outlives the engine's teardown callbacks.
struct CallLog {
  std::vector<std::string> log;
};
class SceneTest : public ::testing::Test, public CallLog, public EngineFixture {};

TEST_F(SceneTest, LifecycleCallbacksInOrder) {
  Node* n = Add("n");
  n->AddComponent<Recorder>(log, "r");
  Frames(2);
  n->SetActive(false);
  Frames(1);
  n->SetActive(true);
  // Destruction waits for the end of the next frame, so the node still gets a full Update and
  // LateUpdate. Start does not come again after the reactivation, as it runs once per component.
  engine.GetScene().Destroy(n);
  Frames(1);
  EXPECT_THAT(log, ElementsAre("r.OnEnable", "r.Start", "r.Update", "r.LateUpdate", "r.Update",
                               "r.LateUpdate", "r.OnDisable", "r.OnEnable", "r.Update",
                               "r.LateUpdate", "r.OnDisable", "r.OnDestroy"));
  EXPECT_EQ(engine.GetScene().Find("n"), nullptr);
}

TEST_F(SceneTest, FindPathTakesANameThenAChildPath) {
  Node* canvas = Add("Canvas");
  Node* win = canvas->CreateChild("ViewWin");
  Node* board = win->CreateChild("board");
  win->SetActive(false);
  Scene& scene = engine.GetScene();
  EXPECT_EQ(scene.FindPath("Canvas"), canvas);
  EXPECT_EQ(scene.FindPath("Canvas/ViewWin/board"), board) << "inactive nodes count";
  EXPECT_EQ(scene.FindPath("ViewWin/board"), board) << "the first step is found at any depth";
  EXPECT_EQ(scene.FindPath("Canvas/board"), nullptr) << "the rest is a child path";
  EXPECT_EQ(scene.FindPath("Nowhere/ViewWin"), nullptr);
}

TEST_F(SceneTest, DetachedTreeGetsCallbacksOnlyWhenAddedToScene) {
  auto tree = std::make_unique<Node>("tree");
  Node* child = tree->CreateChild("child");
  child->AddComponent<Recorder>(log, "c");
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(log.empty());
  // The scene takes over the tree but the nodes stay where they are in memory, so child remains
  // valid. OnEnable comes from Add itself, without a frame.
  engine.GetScene().Add(std::move(tree));
  EXPECT_TRUE(child->ActiveInHierarchy());
  EXPECT_THAT(log, ElementsAre("c.OnEnable"));
}

TEST_F(SceneTest, InactiveParentHidesChildrenUntilReactivated) {
  Node* parent = Add("p");
  Node* child = parent->CreateChild("c");
  child->AddComponent<Recorder>(log, "c");
  child->SetActive(false);
  parent->SetActive(false);
  child->SetActive(true);  // still hidden by the parent
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The component has not started yet, and this frame must not start it while the parent is
  // inactive; Start waits for the first frame in which the node is active.
  Frames(1);
  parent->SetActive(true);
  Frames(1);
  EXPECT_THAT(log, ElementsAre("c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start", "c.Update",
                               "c.LateUpdate"));
}

TEST_F(SceneTest, DestroyIsDeferredToEndOfFrameAndHandlesNotice) {
  Node* n = Add("n");
  Node* child = n->CreateChild("child");
  // The handle watches the child while the parent is destroyed, so the test also covers that
  // children go with their parent.
  Handle<Node> handle(child);
  struct Killer : Behaviour {
    Node* victim = nullptr;
    bool sawAliveAfterDestroy = false;
    void Update() override {
      GetNode().GetScene()->Destroy(victim);
      GetNode().GetScene()->Destroy(victim);  // twice is harmless
      // An empty path finds the node itself, so this reads the victim after Destroy and shows that
      // it still exists in the same frame.
      sawAliveAfterDestroy = victim->Find("") != nullptr && victim->IsDestroyPending();
    }
  };
  auto* killer = Add("killer")->AddComponent<Killer>();
  killer->victim = n;
  Frames(1);
  EXPECT_TRUE(killer->sawAliveAfterDestroy);
  EXPECT_FALSE(handle.IsAlive());
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_EQ(engine.GetScene().Find("n"), nullptr);
}

TEST_F(SceneTest, BehaviourAddedDuringUpdateRunsFromNextFrame) {
  struct Spawner : Behaviour {
    std::vector<std::string>* log = nullptr;
    // Without this flag each later frame would add another Recorder and lengthen the log.
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      GetNode().AddComponent<Recorder>(*log, "new");
    }
  };
  Add("s")->AddComponent<Spawner>()->log = &log;
  Frames(1);
  // OnEnable comes at once from AddComponent, but the new component gets not even the LateUpdate
  // of the frame it was added in.
  EXPECT_THAT(log, ElementsAre("new.OnEnable"));
  Frames(1);
  EXPECT_THAT(log, ElementsAre("new.OnEnable", "new.Start", "new.Update", "new.LateUpdate"));
}

TEST_F(SceneTest, ThrowingBehaviourIsReportedAndOthersGoOn) {
  struct Thrower : Behaviour {
    void Update() override { throw std::runtime_error("boom"); }
  };
  test::LogCapture capture;
  Add("bad")->AddComponent<Thrower>();
  Add("good")->AddComponent<Recorder>(log, "g");
  Frames(2);
  EXPECT_THAT(log, ElementsAre("g.OnEnable", "g.Start", "g.Update", "g.LateUpdate", "g.Update",
                               "g.LateUpdate"));
  // Two entries for two frames: a behaviour that threw is not switched off but updated again in
  // the next frame.
  EXPECT_THAT(capture.errors,
              ElementsAre("Update failed on bad: boom", "Update failed on bad: boom"));
}

TEST_F(SceneTest, ChildPathsAndSceneLookup) {
  Node* a = Add("a");
  Node* c = a->CreateChild("b")->CreateChild("c");
  Node* inactive = Add("hidden");
  inactive->SetActive(false);
  struct Case {
    const char* path;
    Node* expected;
  };
  // An empty path is the node itself and empty steps are skipped. "c" gives null because the first
  // step must be a direct child, unlike in Scene::Find below.
  for (const Case& k :
       {Case{"b/c", c}, Case{"b/x", nullptr}, Case{"", a}, Case{"b//c", c}, Case{"c", nullptr}}) {
    EXPECT_EQ(a->Find(k.path), k.expected) << k.path;
  }
  EXPECT_EQ(engine.GetScene().Find("c"), c);
  EXPECT_EQ(engine.GetScene().Find("hidden"), inactive);
  EXPECT_EQ(c->Path(), "a/b/c");
}

TEST_F(SceneTest, WorldPlacementFollowsParents) {
  Node* parent = Add("p");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalScale({2, 2, 1});
  parent->SetLocalEulerAngles({0, 0, 90});
  Node* child = parent->CreateChild("c");
  child->SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then translation: {1, 0, 0} becomes {2, 0, 0}, turns to {0, 2, 0} and
  // moves to {10, 2, 0}.
  EXPECT_TRUE(Near(child->Position(), {10, 2, 0}))
      << child->Position().x << "," << child->Position().y;
  // The same way back: {0, 4, 0} from the parent, turned back to {4, 0, 0}, halved to {2, 0, 0}.
  child->SetPosition({10, 4, 0});
  EXPECT_TRUE(Near(child->LocalPosition(), {2, 0, 0}));
  EXPECT_TRUE(Near(child->EulerAngles(), {0, 0, 90}));
  EXPECT_TRUE(Near(child->LossyScale(), {2, 2, 1}));

  Node* other = Add("o");
  // With true the world placement is kept. The new parent has no rotation of its own, so the 90
  // degrees become the child's local angle.
  child->SetParent(other, true);
  EXPECT_TRUE(Near(child->Position(), {10, 4, 0}));
  EXPECT_TRUE(Near(child->LocalEulerAngles(), {0, 0, 90}));
}

}  // namespace
}  // namespace tobbel
