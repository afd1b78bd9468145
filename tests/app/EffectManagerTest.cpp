/*
 * Plays effects through EffectManager in a running test engine and checks their lifetime, their
 * placement and the reuse of their templates. The fixture registers the components that templates
 * need and points the shared ResourceLoader at the shipped resources. The template test moves that
 * root to temporary directories holding files it writes itself, where the scale x tells which file
 * a node was built from. Errors go to the log capture, which the tests read as part of the result.
 */
#include "app/EffectManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/frame/EngineComponents.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/tween/AnimationPlayer.h"
#include "stage/SEffect.h"
#include "stage/StageComponents.h"
#include "support/AudioTestFiles.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/ProgramServices.h"

namespace tobbel {
namespace {

class EffectManagerTest : public ::testing::Test {
 protected:
  EffectManagerTest() {
    RegisterEngineComponents();
    StageComponents::Register(ComponentRegistry::Shared(), &test::ProgramServices);
    ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
  }
  // Puts the process-wide root back for later tests. The body runs before the members are
  // destroyed, so the loader has left the temporary directory by the time dir goes.
  ~EffectManagerTest() override { ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR); }

  // A one-node effect template "Effect/<name>" in the test's own tree, marked by its scale x.
  void WriteTemplate(const std::string& name, float mark) {
    const nlohmann::json tree = {{"name", name}, {"scale", {mark, 1.0F}}};
    test::WriteBytes(dir.Path() / "Effect" / (name + ".json"), tree.dump());
  }

  // Members are destroyed in reverse order, so the engine shuts down while the log capture and the
  // directory still exist.
  test::AudioTempDir dir;
  test::LogCapture log;
  test::EngineFixture fx;
};

TEST_F(EffectManagerTest, ShippedEffectsPopAndRemoveThemselves) {
  for (const char* name : {"Eff_Attack", "Eff_Bloom", "Eff_Bloom_UI"}) {
    Node* effect = EffectManager::Ins().PlayEff(name, {1.0F, 2.0F, 0.0F}, nullptr);
    ASSERT_NE(effect, nullptr) << name;
    // The effect removes itself during the test, after which the raw pointer must not be used; the
    // handle can still be asked.
    const Handle<Node> alive = effect;
    EXPECT_EQ(effect->Name(), name);
    const SEffect* life = effect->GetComponent<SEffect>();
    ASSERT_NE(life, nullptr) << name;
    EXPECT_GE(life->useTime, 0.6F) << name;
    EXPECT_LE(life->useTime, 1.0F) << name;
    const SpriteRenderer* sprite = effect->GetComponentInChildren<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr) << name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(sprite->Sprite().rfind("Effect/", 0), 0U) << name << ": " << sprite->Sprite();
    auto* animation = effect->GetComponent<AnimationPlayer>();
    ASSERT_NE(animation, nullptr) << name;
    ASSERT_NE(animation->GetCurrent(0), nullptr) << name << ": pops by itself";

    const Node& picture = sprite->GetNode();
    fx.Frames(1);
    const Vector3 first = picture.LocalScale();
    fx.Frames(6);
    EXPECT_GT(picture.LocalScale().x, first.x) << name << ": grows";

    const int frames = static_cast<int>(life->useTime * 60.0F);
    // Seven frames have already run, so this reaches frames - 2 and the next step frames + 2. A
    // useTime of 0.6 gives 36 frames: alive after 34, gone after 38. The margin of two on each
    // side keeps the test from depending on the exact frame of removal.
    fx.Frames(frames - 9);
    EXPECT_TRUE(alive.IsAlive()) << name << ": lives its time";
    fx.Frames(4);
    EXPECT_FALSE(alive.IsAlive()) << name << ": gone after its time";
  }
  // Checked after the loop, so an error logged for any of the three effects fails the test.
  EXPECT_THAT(log.errors, ::testing::IsEmpty());
}

TEST_F(EffectManagerTest, PlacesTheEffectLocallyUnderAParentAndInTheWorldWithout) {
  Node* parent = fx.Add("Monster");
  parent->SetLocalPosition({10.0F, 5.0F, 0.0F});
  parent->SetLocalScale({2.0F, 2.0F, 1.0F});
  const Vector3 pos{1.0F, -1.0F, 0.5F};

  Node* under = EffectManager::Ins().PlayEff("Eff_Bloom", pos, parent);
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->Parent(), parent);
  EXPECT_EQ(under->LocalPosition(), pos);
  // Parent position plus parent scale times local position: 10 + 2 * 1 = 12, 5 + 2 * -1 = 3 and 0
  // + 1 * 0.5 = 0.5.
  EXPECT_TRUE(Near(under->Position(), {12.0F, 3.0F, 0.5F}));

  Node* top = EffectManager::Ins().PlayEff("Eff_Bloom", pos, nullptr);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Parent(), &fx.engine.GetScene().Root());
  EXPECT_EQ(top->Position(), pos);
  EXPECT_TRUE(top->ActiveInHierarchy());
}

TEST_F(EffectManagerTest, KeepsLoadedTemplatesAndForgetsThemWithTheirTree) {
  ResourceLoader::Shared().SetRoot(dir.Path());
  EffectManager& effects = EffectManager::Ins();

  EXPECT_EQ(effects.PlayEff("Eff_Test", {}, nullptr), nullptr) << "no template yet";
  EXPECT_FALSE(log.errors.empty()) << "the loader reports it";
  WriteTemplate("Eff_Test", 3.0F);
  Node* first = effects.PlayEff("Eff_Test", {}, nullptr);
  ASSERT_NE(first, nullptr) << "a failure is not kept";
  EXPECT_EQ(first->LocalScale().x, 3.0F);

  // Loaded once: neither a changed file nor the loader's unloading is seen.
  WriteTemplate("Eff_Test", 4.0F);
  ResourceLoader::Shared().UnloadUnused();
  // With the file gone as well, a second load could not produce a node, so the scale of 3 below
  // must come from the kept template.
  std::filesystem::remove(dir.Path() / "Effect/Eff_Test.json");
  Node* second = effects.PlayEff("Eff_Test", {}, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->LocalScale().x, 3.0F);
  EXPECT_NE(second, first) << "a new node each time";

  // Another tree has other templates under the same names.
  test::AudioTempDir other;
  const nlohmann::json tree = {{"name", "Eff_Test"}, {"scale", {5.0F, 1.0F}}};
  test::WriteBytes(other.Path() / "Effect/Eff_Test.json", tree.dump());
  // Changing the root has to be enough to stop the kept template being used: the same name must
  // now give 5, not 3.
  ResourceLoader::Shared().SetRoot(other.Path());
  Node* third = effects.PlayEff("Eff_Test", {}, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->LocalScale().x, 5.0F);
}

}  // namespace
}  // namespace tobbel
