/*
 * Checks how JSON templates become node trees. The loader gets a template from the resources, or
 * takes JSON directly, builds the nodes, creates their components by type name through the
 * registry and configures them while the tree is still detached. Only then does the tree join a
 * parent or the scene, which enables its components. A small probe component writes these moments
 * into a shared log, so tests can compare the order. Faulty members are reported and skipped while
 * the rest of the tree is built.
 */
#include "platform/frame/EngineComponents.h"
#include "platform/resource/TemplateLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/resource/ResourceLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Text.h"
#include "platform/tween/AnimationPlayer.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using nlohmann::json;
using test::EngineFixture;
using test::LogCapture;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Writes what it sees at Configure (the node its "target" setting names, and whether the tree
// is in a scene yet) and when it is enabled.
class Probe : public Behaviour {
 public:
  // Keeps a reference, so the log has to outlive each probe, including those still in the scene
  // when the engine is torn down.
  explicit Probe(std::vector<std::string>& log) : log_(log) {}
  void Configure(const json& settings) override {
    // Without a "target" setting the path is empty, for which Find gives the node itself, so the
    // log then names the node twice. An unknown path gives null and is logged as "(none)".
    const Node* target = GetNode().Find(settings.value("target", std::string()));
    log_.push_back("configure " + GetNode().Name() + " -> " +
                   (target != nullptr ? target->Name() : std::string("(none)")) +
                   (GetNode().GetScene() != nullptr ? " in scene" : " detached"));
  }
  void OnEnable() override { log_.push_back("enable " + GetNode().Name()); }

 private:
  std::vector<std::string>& log_;
};

// A base class rather than a member of the fixture: bases are destroyed after the members and in
// reverse order of their listing, so this log outlives the engine listed behind it.
struct Journal {
  std::vector<std::string> log;
};

// Logs first, so they outlive the engine's teardown.
class TemplateLoaderTest : public ::testing::Test, public Journal, public EngineFixture {
 protected:
  TemplateLoaderTest() {
    RegisterEngineComponents(registry);
    // The factory captures the fixture to give each new probe the shared log. It runs during a
    // build, long after this constructor has finished.
    registry.Register("Probe", [this] { return std::make_unique<Probe>(log); });
  }

  LogCapture logs;
  ResourceLoader resources{std::filesystem::path(TOBBEL_TEST_FIXTURES) / "resources"};
  ComponentRegistry registry;
  // Declared after the resources and the registry it is built from, since members are initialised
  // in the order of declaration.
  TemplateLoader loader{resources, registry};
};

TEST_F(TemplateLoaderTest, BuildsTheTreeWithChildPathsAndComponentSettings) {
  Node* parent = Add("level");
  Node* hero = loader.Instantiate("Role/Player/Player", parent);
  ASSERT_NE(hero, nullptr);
  EXPECT_THAT(logs.errors, IsEmpty());
  EXPECT_EQ(hero->Parent(), parent);
  EXPECT_EQ(hero->Name(), "Player");
  // Paths are relative to the built root and leave its own name out: "role/body" is the child body
  // of the child role.
  for (const char* path : {"text/text", "role", "role/body", "cambox", "platform_number_small"}) {
    EXPECT_NE(hero->Find(path), nullptr) << path;
  }

  const auto* text = hero->Find("text/text")->GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Value(), "7");
  EXPECT_EQ(text->FontSize(), 20);

  const auto* sprite = hero->Find("role/body")->GetComponent<SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->Sprite(), "Role/Player/body");
  EXPECT_EQ(sprite->SortingOrder(), 3);
  // The colour and the flip come from the component's settings, so this also shows that Configure
  // was given the component's own JSON object.
  EXPECT_EQ(sprite->GetColor(), (SpriteRenderer::Color{1.0F, 0.5F, 0.25F, 1.0F}));
  EXPECT_TRUE(sprite->FlipX());

  const auto* animation = hero->Find("role")->GetComponent<AnimationPlayer>();
  ASSERT_NE(animation, nullptr);
  // Fatal, because the lines below use the current animation of track 0.
  ASSERT_NE(animation->GetCurrent(0), nullptr);
  EXPECT_EQ(animation->GetCurrent(0)->Name(), "vimo_01_idle");
  EXPECT_TRUE(animation->GetCurrent(0)->Loop());
  EXPECT_TRUE(animation->HasAnimation("vimo_03_jump"));

  // ActiveSelf is the node's own flag, while ActiveInHierarchy also needs active ancestors and
  // thus shows that the tree is attached.
  EXPECT_FALSE(hero->Find("cambox")->ActiveSelf());
  EXPECT_TRUE(hero->Find("role")->ActiveInHierarchy());
}

TEST_F(TemplateLoaderTest, LocalPlacementIsKeptRelativeToTheParent) {
  Node* parent = Add("level");
  parent->SetLocalPosition({10.0F, 0.0F, 0.0F});
  parent->SetLocalScale({2.0F, 2.0F, 2.0F});
  Node* hero = loader.Instantiate("Role/Player/Player", parent);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->LocalPosition(), Vector3(1.0F, 2.0F, 0.0F));
  // The parent's scale applies before its position: 10 + 2 * 1 = 12 and 0 + 2 * 2 = 4. The local
  // position stays (1, 2, 0), so attaching does not convert it to keep a place in the world.
  EXPECT_TRUE(Near(hero->Position(), {12.0F, 4.0F, 0.0F}));

  const Node* role = hero->Find("role");
  EXPECT_EQ(role->LocalScale(), Vector3(-1.0F, 1.0F, 1.0F));
  // Compared with a tolerance, as angles may pass through a rotation and come back slightly
  // rounded.
  EXPECT_TRUE(Near(role->LocalEulerAngles(), {0.0F, 0.0F, 30.0F}));
  // Two numbers leave z at its default.
  EXPECT_EQ(hero->Find("role/body")->LocalPosition(), Vector3(0.0F, 1.0F, 0.0F));
  EXPECT_EQ(hero->Find("platform_number_small")->LocalPosition(), Vector3(-1.0F, 1.5F, 0.0F));
}

TEST_F(TemplateLoaderTest, ConfigureRunsOnTheWholeDetachedTreeBeforeAnyOnEnable) {
  // The root's probe looks for "a/b", two levels down, which it can find only if all nodes exist
  // before the first Configure. Node c is inactive: it is configured like the others but has no
  // enable line.
  const json tree = json::parse(R"({
    "name": "root", "components": [{"type": "Probe", "target": "a/b"}],
    "children": [
      {"name": "a", "components": [{"type": "Probe", "target": ""}],
       "children": [{"name": "b", "components": [{"type": "Probe", "target": "missing"}]}]},
      {"name": "c", "active": false, "components": [{"type": "Probe"}]}
    ]})");
  // The log shows parents before their children in both passes, with all four configure lines
  // ahead of the first enable line.
  Node* root = loader.Instantiate(tree, Add("parent"));
  ASSERT_NE(root, nullptr);
  EXPECT_THAT(log, ElementsAre("configure root -> b detached", "configure a -> a detached",
                               "configure b -> (none) detached", "configure c -> c detached",
                               "enable root", "enable a", "enable b"));
}

TEST_F(TemplateLoaderTest, WithoutAParentTheTreeJoinsTheSceneTopLevel) {
  Node* launcher = loader.Instantiate("Scenes/Main", nullptr);
  ASSERT_NE(launcher, nullptr);
  // The scene finds the camera below by its name alone, although it is a child of the launcher and
  // not at the top level.
  EXPECT_EQ(engine.GetScene().Find("Launcher"), launcher);
  EXPECT_EQ(engine.GetScene().Find("Main Camera"), launcher->Find("Main Camera"));
  EXPECT_TRUE(launcher->ActiveInHierarchy());
}

TEST_F(TemplateLoaderTest, TheTemplateIsHeldOnlyWhileBuilding) {
  ASSERT_NE(loader.Instantiate("Scenes/Main", nullptr), nullptr);
  ASSERT_NE(loader.Instantiate("Scenes/Main", nullptr), nullptr);
  // Two builds from the same path share one cached template.
  EXPECT_EQ(resources.CachedTemplateCount(), 1U);
  // The entry can be dropped at once, so neither the loader nor the two trees built from it still
  // hold a reference.
  EXPECT_EQ(resources.UnloadUnused(), 1U);
  // Built trees own no part of the template.
  EXPECT_NE(engine.GetScene().Find("Main Camera"), nullptr);
}

TEST_F(TemplateLoaderTest, FaultsAreLoggedWithTemplateAndNodeAndTheRestIsBuilt) {
  Node* parent = Add("level");
  Node* platform = loader.Instantiate("Room/Faulty", parent);
  ASSERT_NE(platform, nullptr);

  // What was well formed is there.
  ASSERT_EQ(platform->Components().size(), 1U);
  EXPECT_EQ(platform->GetComponent<Text>()->Value(), "kept");
  // A malformed position leaves the default in place, as the malformed active flag and scale do
  // for room_text below.
  EXPECT_EQ(platform->LocalPosition(), Vector3::Zero());
  // The entry that is not an object is left out, and its neighbours are still built.
  ASSERT_EQ(platform->ChildCount(), 2U);
  const Node* roomText = platform->Find("room_text");
  ASSERT_NE(roomText, nullptr);
  EXPECT_TRUE(roomText->ActiveSelf());
  EXPECT_EQ(roomText->LocalScale(), Vector3::One());
  EXPECT_EQ(roomText->GetComponent<Text>()->FontSize(), 32);  // Configure threw; default kept
  EXPECT_TRUE(platform->Find("number")->Components().empty());

  struct Expected {
    const char* node;
    const char* what;
  };
  // Each fault names the template, the path of the node from the root and the member or type
  // concerned. The colon after the path matters in the match: without it "node platform" would
  // also match the messages for its children.
  const Expected expected[] = {
      {"platform", "\"position\""},
      {"platform", "NoSuchComponent"},
      {"platform/room_text", "\"active\""},
      {"platform/room_text", "\"scale\""},
      {"platform/room_text", "component Text"},
      {"platform", "child 1 is not an object"},
      {"platform/number", "\"components\""},
  };
  for (const Expected& e : expected) {
    EXPECT_THAT(logs.errors,
                Contains(AllOf(HasSubstr("Room/Faulty"),
                               HasSubstr("node " + std::string(e.node) + ":"), HasSubstr(e.what))))
        << e.node << " " << e.what;
  }
  // Together with the loop this rules out extra messages: seven faults, seven errors.
  EXPECT_EQ(logs.errors.size(), std::size(expected));
}

TEST_F(TemplateLoaderTest, MissingOrRefusedTemplatesGiveNothing) {
  Node* parent = Add("level");
  // One path has no file, one leaves the root although its target may be real, and one names a
  // file that does not parse. In each case the result is null and the parent gets no half-built
  // child.
  for (const char* path : {"Room/NoSuchRoom", "../resources/Scenes/Main", "Data/Broken"}) {
    SCOPED_TRACE(path);
    logs.errors.clear();
    EXPECT_EQ(loader.Instantiate(path, parent), nullptr);
    EXPECT_THAT(logs.errors, Contains(HasSubstr(path)));
  }
  EXPECT_EQ(parent->ChildCount(), 0U);
  // The direct form needs an object at the top, so an array gives null as well.
  EXPECT_EQ(loader.Instantiate(json::array({1, 2}), parent), nullptr);
  EXPECT_EQ(parent->ChildCount(), 0U);
}

TEST_F(TemplateLoaderTest, ANodeMayBuildAnotherTemplateWithItsOwnNameAndPlacement) {
  // The first child sets its own name, position and active flag and adds a child, while the second
  // takes the referenced template as it is.
  const json tree = json::parse(R"({
    "name": "board", "children": [
      {"template": "Nested/Badge", "name": "left", "position": [-3, 0], "active": false,
       "children": [{"name": "extra"}]},
      {"template": "Nested/Badge"}
    ]})");
  Node* board = loader.Instantiate(tree, Add("parent"));
  ASSERT_NE(board, nullptr);
  EXPECT_THAT(logs.errors, IsEmpty());
  const Node* left = board->Find("left");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->LocalPosition(), Vector3(-3.0F, 0.0F, 0.0F));
  EXPECT_FALSE(left->ActiveSelf());
  // Children given beside the reference are added to those of the template: both "extra" and the
  // template's "label" are there.
  EXPECT_NE(left->Find("extra"), nullptr);
  ASSERT_NE(left->Find("label"), nullptr);
  EXPECT_EQ(left->Find("label")->GetComponent<Text>()->Value(), "7");
  // Unchanged members keep the template's values.
  const Node* plain = board->Find("badge");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->LocalPosition(), Vector3(1.0F, 1.0F, 0.0F));
  // The referenced template's settings are read once the whole tree exists.
  EXPECT_THAT(log, Contains("configure badge -> label detached"));
  // The probe inside the template already sees the name "left", so the overriding members are
  // applied before Configure runs.
  EXPECT_THAT(log, Contains("configure left -> label detached"));
}

TEST_F(TemplateLoaderTest, ATemplateContainingItselfOrAMissingOneIsLeftOut) {
  // The template refers to itself below "inner". That node is kept but gets no child, which ends
  // what would otherwise be endless nesting.
  Node* loop = loader.Instantiate("Nested/Loop", Add("parent"));
  ASSERT_NE(loop, nullptr);
  EXPECT_NE(loop->Find("inner"), nullptr);
  EXPECT_TRUE(loop->Find("inner")->Children().empty());
  EXPECT_THAT(logs.errors, Contains(HasSubstr("\"Nested/Loop\" contains itself")));

  const json tree = json::parse(R"({"name": "a", "children": [{"template": "Nested/None"}]})");
  // A reference that cannot be loaded drops only that child; the node around it is still returned.
  Node* root = loader.Instantiate(tree, Add("other"));
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->Children().empty());
  EXPECT_THAT(logs.errors, Contains(HasSubstr("\"Nested/None\" not available")));
}

TEST_F(TemplateLoaderTest, BuildLeavesTheTreeDetachedAndConfigured) {
  // The innermost pair of braces is a key and its value, the next makes an object of it, and the
  // outer one an array with that single object, which is the form "components" needs.
  const json tree = {{"name", "pooled"}, {"components", {{{"type", "Probe"}}}}};
  // Build hands the tree to the caller, who owns it until it is added somewhere. Until then its
  // components are configured but not enabled.
  std::unique_ptr<Node> built = loader.Build(tree);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->GetScene(), nullptr);
  EXPECT_THAT(log, ElementsAre("configure pooled -> pooled detached"));
  // The scene takes over ownership here, and joining it is what enables the probe. Configure does
  // not run a second time.
  engine.GetScene().Add(std::move(built));
  EXPECT_THAT(log, ElementsAre("configure pooled -> pooled detached", "enable pooled"));
}

TEST(ComponentRegistryTest, CreatesRegisteredTypesByName) {
  LogCapture logs;
  ComponentRegistry registry;
  RegisterEngineComponents(registry);
  // The created component is a temporary that lives until the end of the statement, long enough
  // for the cast to look at its real type.
  EXPECT_NE(dynamic_cast<Text*>(registry.Create("Text").get()), nullptr);
  EXPECT_NE(dynamic_cast<SpriteRenderer*>(registry.Create("SpriteRenderer").get()), nullptr);
  EXPECT_NE(dynamic_cast<AnimationPlayer*>(registry.Create("AnimationPlayer").get()), nullptr);
  EXPECT_NE(dynamic_cast<LayoutRect*>(registry.Create("LayoutRect").get()), nullptr);
  EXPECT_TRUE(registry.Has("Text"));
  EXPECT_THAT(logs.errors, IsEmpty());

  EXPECT_FALSE(registry.Has("text"));  // names are exact
  // An unknown name gives null and one error. The count below also shows that asking with Has
  // reports nothing.
  EXPECT_EQ(registry.Create("SViewNothing"), nullptr);
  ASSERT_EQ(logs.errors.size(), 1U);
  EXPECT_THAT(logs.errors[0], HasSubstr("SViewNothing"));
}

// Registering a name again is allowed and the last factory wins. In the final comparison both
// components are alive at the same time, so equal addresses would mean that one object had been
// handed out twice.
TEST(ComponentRegistryTest, ALaterRegistrationReplacesTheEarlierOne) {
  ComponentRegistry registry;
  registry.Register<Text>("Cell");
  EXPECT_NE(dynamic_cast<Text*>(registry.Create("Cell").get()), nullptr);
  registry.Register<SpriteRenderer>("Cell");
  EXPECT_NE(dynamic_cast<SpriteRenderer*>(registry.Create("Cell").get()), nullptr);
  // Every call makes a new component.
  EXPECT_NE(registry.Create("Cell"), registry.Create("Cell"));
}

}  // namespace
}  // namespace tobbel
