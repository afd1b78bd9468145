/*
 * Builds the views of stage cells and steps the engine frame by frame, sixty to the second, to
 * check what they show: place, template, number and how creatures walk, fight and leave. One
 * fixture writes a small resource tree to a temporary directory and makes it the resource root;
 * the other uses the shipped resources and goes through the themes listed there. Both register the
 * components and set the root before any view is built, and put the old root back at the end.
 * Tests act on a view, advance frames, then read the result back from its nodes.
 */
#include "stage/ViewPlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/DataManager.h"
#include "app/NAME_CONFIG.h"
#include "app/Singletons.h"
#include "app/THEME_PARAM_KEY.h"
#include "platform/device/Random.h"
#include "platform/frame/EngineComponents.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Text.h"
#include "platform/tween/AnimationPlayer.h"
#include "stage/SBoss.h"
#include "stage/SNumbers.h"
#include "stage/StageComponents.h"
#include "stage/ViewRegistry.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/NumbersText.h"
#include "support/ProgramServices.h"

namespace tobbel {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Templates name their components by strings such as "SNumbers" and "SBoss", so both fixtures call
// this before they build anything from a template.
void RegisterCellComponents() {
  RegisterEngineComponents();
  // The creatures' SBoss and the numbers' SNumbers, as the program makes them.
  StageComponents::Register(ComponentRegistry::Shared(), &test::ProgramServices);
}

// ---- a small resource tree written for the test ----

const json kAnimations = json::parse(R"({
  "idle": {"duration": 1.0, "parts": {"body": [{"time": 0, "scale": [1, 1]},
                                               {"time": 1, "scale": [1.1, 0.9]}]}},
  "walk": {"duration": 0.5, "parts": {"body": [{"time": 0, "rotation": 10},
                                               {"time": 0.5, "rotation": -10}]}},
  "attack": {"duration": 0.4, "parts": {"body": [{"time": 0, "offset": [0, 0]},
                                                 {"time": 0.4, "offset": [-0.5, 0]}]}},
  "damage": {"duration": 0.3, "parts": {"body": [{"time": 0, "offset": [0, 0]},
                                                 {"time": 0.3, "offset": [0.3, 0]}]}}
})");

// The text sits one level down, at the path "room_text/text", which is also where the test of the
// shipped creatures looks for it.
json RoomText() {
  return {{"name", "room_text"},
          {"children",
           {{{"name", "text"}, {"components", {{{"type", "Text"}, {"text", "placeholder"}}}}}}}};
}

// The height y is local to the parent: a platform's number sits 1 above the cell, a creature's 2
// above its role node.
json Number(float y) {
  return {{"name", "platform_number"},
          {"position", {0, y, 0}},
          {"components", {{{"type", "SNumbers"}, {"spriteSet", "N"}}}}};
}

// A platform whose kind shows in a child "marker_<name>" (the root is renamed when built).
json PlatformTemplate(const std::string& name) {
  return {{"name", name}, {"children", {{{"name", "marker_" + name}}, RoomText(), Number(1.0F)}}};
}

// The number hangs under the role node here, not under the root as on a platform. It therefore
// inherits the role's mirroring when the creature turns, and goes when the role is destroyed.
json CreatureTemplate(const std::string& name) {
  json role = {{"name", "role"},
               {"components",
                {{{"type", "AnimationPlayer"},
                  {"animation", "idle"},
                  {"loop", true},
                  {"animations", kAnimations}},
                 {{"type", "SBoss"}}}},
               {"children", {{{"name", "body"}}, Number(2.0F)}}};
  return {{"name", name}, {"children", {{{"name", "marker_" + name}}, RoomText(), role}}};
}

// A theme row holds strings only, numbers included. The monsters argument is one name or several
// joined by '|', and the other names match the templates the fixture writes.
json ThemeRow(const std::string& monsters) {
  return {{"BACKGROUND", "bg"},  {"PLATFORM", "p"},     {"COMBINE", "c"},
          {"COMBINE_SUB", "cs"}, {"MONSTER", monsters}, {"BOSS", "b"},
          {"GRID_W", "2.4"},     {"GRID_H", "2"},       {"GAP", "3"}};
}

// Owns one directory on disk for the length of a test. Copying is forbidden because a second
// owner's destructor would delete the directory under the first.
class TempTree {
 public:
  TempTree() {
    // mkdtemp replaces the six X characters in place with a unique ending, so it needs a writable
    // string and not a literal.
    std::string pattern = (fs::temp_directory_path() / "tobbel_views_XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  ~TempTree() {
    // The overload that takes an error code reports failure through it instead of throwing, which
    // matters because an exception leaving a destructor ends the program.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // The path is relative to the root and has no extension: "Room/p" becomes Room/p.json. Parent
  // directories are created first, since opening an output stream does not make them.
  void Write(const std::string& path, const json& content) const {
    const fs::path file = root_ / (path + ".json");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << content.dump(1);
  }
  [[nodiscard]] const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

// ---- reading what a view shows ----

// The text a sprite number with the sprite set "N" shows, left to right.
std::string Shown(const SNumbers& numbers) {
  return test::NumbersShown(numbers);
}

// Reads track 0 and gives an empty string when nothing plays there. The view must still have its
// Role, so this cannot be used on a platform or on a creature that has gone.
std::string Playing(const ViewPlatform& view) {
  const TrackEntry* entry = view.Role->GetCurrent(0);
  return entry != nullptr ? entry->Name() : "";
}

// Valid only for a creature whose role node still exists, because the handle is dereferenced
// unchecked.
Node& RoleOf(const ViewPlatform& view) {
  return view.Role->GetNode();
}
Node& NumberOf(const ViewPlatform& view) {
  return view.snumbers->GetNode();
}

// Gives a test a stage node, a tree with two themes, "test" with three monsters and "solo" with
// one, and ownership of the cells and views it makes.
class ViewPlatformTest : public ::testing::Test, public test::EngineFixture {
 protected:
  // The order matters: the tree is complete and set as the root before the singletons are reset,
  // so what they load after that comes from the test's files.
  ViewPlatformTest() {
    RegisterCellComponents();
    json themes = {{"test", ThemeRow("m1|m2|m3")}, {"solo", ThemeRow("m2")}};
    // LEVEL and OPERATION are present but empty, as these tests need rows only from THEME.
    tree.Write("Data/Config",
               {{"LEVEL", json::object()}, {"THEME", themes}, {"OPERATION", json::object()}});
    for (const char* name : {"p", "c", "cs"})
      tree.Write(std::string("Room/") + name, PlatformTemplate(name));
    for (const char* name : {"m1", "m2", "m3", "b"})
      tree.Write(std::string("Room/") + name, CreatureTemplate(name));
    tree.Write("Effect/Eff_Bloom", {{"name", "Eff_Bloom"}});
    // The root is shared by the whole process, so the old one is saved before it is replaced, and
    // the destructor puts it back for later tests.
    oldRoot = ResourceLoader::Shared().Root();
    ResourceLoader::Shared().SetRoot(tree.Root());
    Singletons::ResetForTests();
    stage = Add("Stage");
  }
  // The views go first, while the engine, the cells and the test's resource root still exist.
  // Members and base classes are torn down only after this body has run.
  ~ViewPlatformTest() override {
    views.clear();
    ResourceLoader::Shared().SetRoot(oldRoot);
  }

  // A view of a new cell, kept (like the level's cells) for the whole test.
  ViewPlatform& Make(TYPE_GRID type, int row = 0, int col = 1, const std::string& theme = "test",
                     int value = 0, const std::string& ope = "") {
    // Cells are held by pointer so that their addresses stay the same when the vector grows; the
    // view is handed a reference to the cell. The same holds for the views, so references returned
    // earlier stay valid until views is cleared.
    auto& cell = cells.emplace_back(std::make_unique<DataGrid>());
    cell->Type = type;
    cell->Row = row;
    cell->Col = col;
    cell->Value = value;
    cell->Ope = ope;
    // The cell's own SName, left at its default here, chooses the class the shared registry makes.
    views.push_back(
        ViewRegistry::Shared().Create(cell->SName, *cell, stage, theme, Random::Shared()));
    return *views.back();
  }
  // A creature that stands still: its wander never starts.
  ViewPlatform& MakeStill(TYPE_GRID type, int row = 0, int col = 1) {
    // Only for MONSTER and BOSS, because sboss is dereferenced. The component is disabled before
    // any frame has run on the new creature, so later movement comes from the calls the test
    // makes.
    ViewPlatform& view = Make(type, row, col);
    view.sboss->SetEnabled(false);
    return view;
  }
  // The template a view was made from, by its marker child.
  static std::string Kind(const ViewPlatform& view) {
    // Looks only at direct children of Can, and 7 is the length of "marker_", so "marker_m2" gives
    // "m2". Without a marker the result is empty.
    for (const auto& child : view.Can->Children()) {
      if (child->Name().rfind("marker_", 0) == 0) return child->Name().substr(7);
    }
    return "";
  }

  test::LogCapture logs;  // the test tree's configuration is incomplete on purpose
  TempTree tree;
  fs::path oldRoot;
  Node* stage = nullptr;
  std::vector<std::unique_ptr<DataGrid>> cells;
  // Declared after the cells, and so destroyed before them, because a view is built on a reference
  // to its cell.
  std::vector<std::unique_ptr<ViewPlatform>> views;
};

// ---- building ----

TEST_F(ViewPlatformTest, CellIsNamedAndPlacedByItsRowAndColumn) {
  struct Case {
    int row;
    int col;
    const char* name;
    Vector3 at;
  };
  // GAP 3, GRID_H 2: columns at -3, 0, 3; row r at 2 (r + 1).
  const Case cases[] = {{2, 0, "platform_2_0", {-3, 6, 0}},
                        {0, 1, "platform_0_1", {0, 2, 0}},
                        {11, 2, "platform_11_2", {3, 24, 0}}};
  // Worked through for the last case: column 2 is one GAP right of the centre column, x = 3, and
  // row 11 gives y = 2 * 12 = 24.
  for (const Case& c : cases) {
    const ViewPlatform& view = Make(TYPE_GRID::PLATFORM, c.row, c.col);
    // An ASSERT rather than an EXPECT, because the lines below dereference Can.
    ASSERT_TRUE(view.Can) << c.name;
    EXPECT_EQ(view.Can->Name(), c.name);
    EXPECT_EQ(view.Can->Parent(), stage) << c.name;
    const Vector3 at = view.Can->LocalPosition();
    EXPECT_FLOAT_EQ(at.x, c.at.x) << c.name;
    EXPECT_FLOAT_EQ(at.y, c.at.y) << c.name;
    EXPECT_FLOAT_EQ(at.z, c.at.z) << c.name;
  }
}

TEST_F(ViewPlatformTest, EachKindTakesItsThemeColumnsTemplateAndNumber) {
  struct Case {
    TYPE_GRID type;
    const char* kind;  // "m" for any monster
    bool creature;
  };
  // The last case casts 9 to the enum to check that such a cell is built from the PLATFORM column,
  // like an ordinary platform.
  const Case cases[] = {{TYPE_GRID::PLATFORM, "p", false},
                        {TYPE_GRID::PLATFORM_COMBINE, "c", false},
                        {TYPE_GRID::PLATFORM_COMBINE_SUB, "cs", false},
                        {TYPE_GRID::MONSTER, "m", true},
                        {TYPE_GRID::BOSS, "b", true},
                        {static_cast<TYPE_GRID>(9), "p", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const ViewPlatform& view = Make(c.type);
    ASSERT_TRUE(view.Can);
    // Only as many characters as the expected name has are compared, so "m" accepts "m1", "m2" or
    // "m3", whichever the draw picked.
    EXPECT_EQ(Kind(view).substr(0, std::string(c.kind).size()), c.kind);
    ASSERT_TRUE(view.Text);
    EXPECT_EQ(view.Text->Value(), "");
    ASSERT_TRUE(view.snumbers);
    // Compares node addresses, so it shows that the view holds the number from its own template
    // and at the right depth, not just some number.
    EXPECT_EQ(&NumberOf(view),
              view.Can->Find(c.creature ? "role/platform_number" : "platform_number"));
    EXPECT_EQ(Shown(*view.snumbers), "") << "nothing shows before the reveal";
    EXPECT_EQ(static_cast<bool>(view.Role), c.creature);
    EXPECT_EQ(static_cast<bool>(view.sboss), c.creature);
    if (c.creature) {
      EXPECT_EQ(view.sboss->Role.Get(), nullptr) << "the wander starts with the node's frame";
      EXPECT_TRUE(static_cast<bool>(view.sboss->OnMoveChange));
    }
  }
}

// Pins the order in which building a monster uses the shared generator. Anything that depends on a
// seed, such as the wander tests below, relies on that order.
TEST_F(ViewPlatformTest, MonsterTemplateAndFacingAreTheNextTwoDraws) {
  std::set<std::string> seen;
  for (std::uint32_t seed = 1; seed <= 24; ++seed) {
    Random::Shared().InitState(seed);
    // A second generator with the same seed repeats the draws: first an index from 0 to 2, then a
    // value whose half above 0.5 means scale 1. Index 1, for example, must give "m2".
    Random mirror(seed);
    const int pick = mirror.Range(0, 3);
    const bool left = mirror.Value() > 0.5F;
    const ViewPlatform& view = Make(TYPE_GRID::MONSTER);
    EXPECT_EQ(Kind(view), "m" + std::to_string(pick + 1)) << "seed " << seed;
    EXPECT_EQ(RoleOf(view).LocalScale().x, left ? 1.0F : -1.0F) << "seed " << seed;
    // Lossy scale includes the parents' scales. With the role at x = -1 the number must itself be
    // mirrored, since -1 * -1 = 1, or its digits would read backwards.
    EXPECT_GT(NumberOf(view).LossyScale().x, 0.0F) << "seed " << seed;
    // Comparing one further draw shows that building used exactly two. A third draw inside the
    // view would put the two sequences out of step.
    EXPECT_EQ(Random::Shared().Value(), mirror.Value()) << "seed " << seed;
    seen.insert(Kind(view));
  }
  // Guards against a pick that agrees with the mirror but does not reach the whole list: the 24
  // seeds together must have produced all three monsters.
  EXPECT_EQ(seen, (std::set<std::string>{"m1", "m2", "m3"}));
}

TEST_F(ViewPlatformTest, MonsterListWithoutBarAlwaysGivesItsOneTemplate) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    Random::Shared().InitState(seed);
    EXPECT_EQ(Kind(Make(TYPE_GRID::MONSTER, 0, 1, "solo")), "m2") << "seed " << seed;
  }
}

// With no theme row there is no Can and nothing to animate, yet callers may still send such a view
// the usual calls. They must neither crash nor add a node to the stage.
TEST_F(ViewPlatformTest, UnknownThemeOrTemplateIsLoggedAndLeavesAViewThatDoesNothing) {
  ViewPlatform& view = Make(TYPE_GRID::PLATFORM, 0, 1, "nowhere", 5, "+");
  EXPECT_FALSE(view.Can);
  EXPECT_THAT(logs.errors, ::testing::Contains(::testing::HasSubstr("no theme nowhere")));
  view.ShowHp(0.0F);
  view.DoInterAction();
  view.MoveX(1.0F, true);
  view.GoAway(true);
  Frames(2);
  EXPECT_EQ(stage->ChildCount(), 0U);
}

// A further cell kind: its own BuildObj runs, not the base's.
class SignView : public ViewPlatform {
 public:
  // A virtual call made while the base is being constructed would run the base's BuildObj, because
  // the derived part does not exist yet. Passing DeferBuild leaves the building to this
  // constructor, which makes the call itself.
  SignView(DataGrid& vo, Node* parents, std::string theme, Random& random)
      : ViewPlatform(vo, parents, std::move(theme), random, DeferBuild{}) {
    SignView::BuildObj();
  }
  void BuildObj() override { Can = Parents->CreateChild("sign"); }
};

TEST_F(ViewPlatformTest, RegistryMakesTheClassTheCellNames) {
  // A registry local to the test keeps SignView out of the shared one that other tests use.
  ViewRegistry registry;
  registry.Register<SignView>("SignView");
  DataGrid cell;
  cell.SName = "SignView";
  const auto sign = registry.Create(cell.SName, cell, stage, "test", Random::Shared());
  ASSERT_NE(sign, nullptr);
  EXPECT_NE(dynamic_cast<SignView*>(sign.get()), nullptr);
  EXPECT_EQ(sign->Can->Name(), "sign");
  EXPECT_EQ(stage->ChildCount(), 1U) << "the base template was not built as well";

  // An unregistered name gives null and an error that quotes the name, so a caller has to check
  // the result.
  EXPECT_EQ(registry.Create("Nothing", cell, stage, "test", Random::Shared()), nullptr);
  EXPECT_THAT(logs.errors, ::testing::Contains(::testing::HasSubstr("\"Nothing\"")));
}

// ---- numbers ----

TEST_F(ViewPlatformTest, ShowHpRevealsTheValueAfterItsDelay) {
  // The counts follow from sixty frames a second: 0.5 s is 30 frames, so the number is still empty
  // after 29 and present after 31. With no delay it is empty right after the call and needs one
  // frame to appear.
  struct Case {
    float delay;
    int hiddenAfter;  // frames after the call with the number still empty
    int shownAfter;
  };
  // Row r is revealed after r * 0.5 s; a frame either side of the moment.
  const Case cases[] = {{0.0F, 0, 1}, {0.5F, 29, 31}, {1.5F, 89, 91}};
  for (const Case& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.delay));
    ViewPlatform& view = Make(TYPE_GRID::PLATFORM, 0, 1, "test", 7, "+");
    view.ShowHp(c.delay);
    Frames(c.hiddenAfter);
    EXPECT_EQ(Shown(*view.snumbers), "");
    // Both counts are measured from the call, so only the difference is run here: 31 - 29 = 2 more
    // frames.
    Frames(c.shownAfter - c.hiddenAfter);
    EXPECT_EQ(Shown(*view.snumbers), "+7");
  }
}

TEST_F(ViewPlatformTest, RevealShowsTheValueTheCellHasWhenItsTimeComes) {
  // A monster's strength is often worked out between the call and the reveal.
  ViewPlatform& view = MakeStill(TYPE_GRID::MONSTER, 3);
  // The 1.5 s are 90 frames. The value changes after 30, and 61 more go just past the reveal, so a
  // value captured at the call would show up as a wrong number.
  view.ShowHp(1.5F);
  Frames(30);
  view.Vo.Value = 12;
  Frames(61);
  EXPECT_EQ(Shown(*view.snumbers), "12");
}

TEST_F(ViewPlatformTest, DoBossHpShowsAtOnceAndHideHpHidesTheNumber) {
  ViewPlatform& view = MakeStill(TYPE_GRID::BOSS, 4);
  view.Vo.Value = 23;
  // No frame runs between this call and the check, so the number must be set within the call
  // itself, unlike with ShowHp.
  view.DoBossHp();
  EXPECT_EQ(Shown(*view.snumbers), "23");
  view.HideHp();
  EXPECT_FALSE(NumberOf(view).ActiveSelf());
  EXPECT_TRUE(RoleOf(view).ActiveSelf()) << "the creature stays";
}

TEST_F(ViewPlatformTest, TakenPlatformBloomsWhereItsNumberWasAndMissedOneOnlyLosesIt) {
  ViewPlatform& taken = Make(TYPE_GRID::PLATFORM, 0, 2, "test", 4, "*");
  ViewPlatform& missed = Make(TYPE_GRID::PLATFORM, 0, 0, "test", 2, "-");
  taken.ShowHp(0.0F);
  missed.ShowHp(0.0F);
  Frames(1);
  // Read before the platform is taken, because the number's node is destroyed by then and could no
  // longer be asked.
  const Vector3 numberAt = NumberOf(taken).Position();

  taken.DoInterAction();
  missed.DoMiss();
  // Destroyed nodes live until the end of the frame, so the handles to the numbers are checked
  // only after a frame has passed.
  Frames(1);
  Node* bloom = Engine::Current().GetScene().Find("Eff_Bloom");
  ASSERT_NE(bloom, nullptr);
  EXPECT_EQ(bloom->Parent(), &Engine::Current().GetScene().Root()) << "spawned without parent";
  EXPECT_FLOAT_EQ(bloom->Position().x, numberAt.x);
  EXPECT_FLOAT_EQ(bloom->Position().y, numberAt.y);
  EXPECT_FLOAT_EQ(numberAt.y, 3.0F) << "row 0 at height 2, number 1 above";
  EXPECT_FALSE(taken.snumbers);
  EXPECT_FALSE(missed.snumbers);
  EXPECT_TRUE(missed.Can && taken.Can) << "the platforms stay";

  // Find returns a single node, so the top-level nodes are counted to make sure the missed
  // platform did not add a second bloom.
  int blooms = 0;
  for (const auto& top : Engine::Current().GetScene().Root().Children())
    blooms += top->Name() == "Eff_Bloom" ? 1 : 0;
  EXPECT_EQ(blooms, 1) << "a missed platform spawns nothing";
}

TEST_F(ViewPlatformTest, ViewDroppedBeforeItsRevealLeavesNothingBehindToRun) {
  ViewPlatform& view = Make(TYPE_GRID::PLATFORM, 2, 1, "test", 9, "+");
  // A handle of its own outlives the view. After views.clear() the reference "view" dangles, while
  // the number's node stays in the scene and can still be read.
  const Handle<SNumbers> numbers = view.snumbers.Get();
  view.ShowHp(1.0F);
  views.clear();
  // Ninety frames are 1.5 s, well past the 1 s delay, so a reveal still pending would have run by
  // now.
  Frames(90);
  ASSERT_TRUE(numbers);
  EXPECT_EQ(Shown(*numbers), "");
}

// ---- creatures ----

TEST_F(ViewPlatformTest, MoveXWalksUpInHalfASecondAndFacesTheHero) {
  struct Case {
    float tarX;
    bool isleft;
    float scale;
  };
  // One creature runs the cases in turn, each walk starting where the last ended: x goes from 3 to
  // 2.5, to -1.5, to 0. Targets are world positions, and scale 1 faces left, -1 right.
  const Case cases[] = {{2.5F, false, -1.0F}, {-1.5F, true, 1.0F}, {0.0F, true, 1.0F}};
  ViewPlatform& view = MakeStill(TYPE_GRID::MONSTER, 1, 2);  // the cell's centre is at x 3
  for (const Case& c : cases) {
    SCOPED_TRACE("to " + std::to_string(c.tarX));
    view.MoveX(c.tarX, c.isleft);
    EXPECT_EQ(Playing(view), "walk");
    EXPECT_EQ(RoleOf(view).LocalScale().x, c.scale);
    EXPECT_GT(NumberOf(view).LossyScale().x, 0.0F) << "digits read the right way round";
    // Half a second is 30 frames, so the creature is not yet there after 29 and has arrived after
    // 31.
    Frames(29);
    EXPECT_NE(RoleOf(view).Position().x, c.tarX);
    Frames(2);
    EXPECT_FLOAT_EQ(RoleOf(view).Position().x, c.tarX);
  }
}

TEST_F(ViewPlatformTest, MoveXTakesOverFromAWanderWalkUnderWay) {
  // A boss draws only its facing when built; the wander's first draw then picks a walk.
  std::uint32_t seed = 1;
  // Searches for a seed whose second draw is at most 0.5. The first draw is thrown away because
  // building the boss spends it on the facing. This makes the test independent of which particular
  // seed gives a walk.
  for (;; ++seed) {
    Random mirror(seed);
    mirror.Value();
    if (mirror.Value() <= 0.5F) break;
  }
  Random::Shared().InitState(seed);
  ViewPlatform& view = Make(TYPE_GRID::BOSS, 2);
  Frames(30);
  // Without a walk under way the rest of the test would prove nothing, so it stops here if there
  // is none.
  ASSERT_TRUE(Engine::Current().Tweens().IsTweening(&RoleOf(view))) << "walking";

  view.sboss->StopAllRoutines();  // the fight's first step
  view.MoveX(1.5F, true);
  Frames(31);
  EXPECT_FLOAT_EQ(RoleOf(view).Position().x, 1.5F);
  // Ten more seconds pass so that a tween left over from the wander would have time to pull the
  // creature away from 1.5.
  Frames(600);
  EXPECT_FLOAT_EQ(RoleOf(view).Position().x, 1.5F) << "the wander's walk was killed";
  EXPECT_EQ(RoleOf(view).LocalScale().x, 1.0F);
}

TEST_F(ViewPlatformTest, GoAwayAfterWinningTurnsRoundWalksOneUnitOffAndVanishes) {
  struct Case {
    float scale;  // facing before
    float endX;   // local x after the walk, from 0.5
  };
  // The creature walks the way it faces after turning. From -1 it turns to 1, which is left, and
  // goes from 0.5 to -0.5; from 1 it turns to -1 and goes to 1.5.
  const Case cases[] = {{-1.0F, -0.5F}, {1.0F, 1.5F}};
  for (const Case& c : cases) {
    SCOPED_TRACE("facing " + std::to_string(c.scale));
    ViewPlatform& view = MakeStill(TYPE_GRID::MONSTER, 1);
    Node& role = RoleOf(view);
    role.SetLocalPosition({0.5F, 0.0F, 0.0F});
    role.SetLocalScale({c.scale, 1.0F, 1.0F});
    Frames(1);  // the engine's first frame has no length
    view.GoAway(true);
    EXPECT_EQ(role.LocalScale().x, -c.scale) << "turned round";
    EXPECT_GT(NumberOf(view).LossyScale().x, 0.0F);
    EXPECT_EQ(Playing(view), "walk");
    // The walk takes 96 frames. After 48 the creature is midway, at 0 or 1. After 95 it is one
    // step of 1/96, about 0.0104, short of the end, hence the tolerance of 0.02. Two frames later
    // the role is gone.
    Frames(48);  // half way, at an even pace
    EXPECT_NEAR(role.LocalPosition().x, (0.5F + c.endX) / 2.0F, 1e-4F);
    Frames(47);
    // Must stop the test on failure: "role" is a plain reference and may be used only while its
    // node exists.
    ASSERT_TRUE(view.Role);
    EXPECT_NEAR(role.LocalPosition().x, c.endX, 0.02F);
    Frames(2);
    EXPECT_FALSE(view.Role) << "gone once the walk ends";
    EXPECT_FALSE(view.snumbers) << "its number went with it";
    EXPECT_TRUE(view.Can) << "the platform stays";
  }
}

// No walk this time: the role and its number are gone after a single frame, while Can remains.
TEST_F(ViewPlatformTest, GoAwayAfterLosingVanishesAtOnce) {
  ViewPlatform& view = MakeStill(TYPE_GRID::BOSS, 3);
  view.GoAway(false);
  Frames(1);
  EXPECT_FALSE(view.Role);
  EXPECT_FALSE(view.snumbers);
  EXPECT_TRUE(view.Can);
  EXPECT_EQ(view.Can->Find("role"), nullptr);
  // Later reactions on the gone creature do nothing.
  view.DoAttack();
  view.MoveX(1.0F, true);
  view.GoAway(true);
  Frames(2);
}

TEST_F(ViewPlatformTest, AttackAndDamagePlayTwiceThenStand) {
  // The calls are stored as member pointers so that both reactions go through the same steps.
  struct Case {
    void (ViewPlatform::*call)();
    const char* name;
    float seconds;  // one play
  };
  const Case cases[] = {{&ViewPlatform::DoAttack, "attack", 0.4F},
                        {&ViewPlatform::DoDamage, "damage", 0.3F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewPlatform& view = MakeStill(TYPE_GRID::MONSTER);
    Frames(1);
    (view.*c.call)();
    EXPECT_EQ(Playing(view), c.name);
    const auto frames = [](float s) { return static_cast<int>(std::lround(s * 60.0F)); };
    // For the attack, 0.6 s is 36 frames, in the middle of the second play, and 24 more make 1.0
    // s, past the end of two plays at 0.8 s. For damage the moments are 0.45 s and 0.75 s, around
    // an end at 0.6 s.
    Frames(frames(c.seconds * 1.5F));
    EXPECT_EQ(Playing(view), c.name) << "second play";
    // Tells a second play from a first one that runs on: track time must have started again and so
    // lie below the length of one play.
    EXPECT_LT(view.Role->GetCurrent(0)->TrackTime(), c.seconds);
    Frames(frames(c.seconds));
    EXPECT_EQ(Playing(view), "idle");
    Frames(120);
    EXPECT_EQ(Playing(view), "idle") << "stands from then on";
  }
}

TEST_F(ViewPlatformTest, NumberReadsTheRightWayRoundWhileTheCreatureWanders) {
  Random::Shared().InitState(5);
  const ViewPlatform& view = Make(TYPE_GRID::BOSS, 0);
  std::set<float> facings;
  // Forty seconds of wandering, checked after every frame, because a number mirrored for only one
  // frame after a turn would be visible as a flicker.
  for (int frame = 0; frame < 60 * 40; ++frame) {
    Frames(1);
    facings.insert(RoleOf(view).LocalScale().x);
    ASSERT_GT(NumberOf(view).LossyScale().x, 0.0F) << "frame " << frame;
  }
  // The exact set also shows that the turn is a jump from one scale to the other, with no values
  // in between.
  EXPECT_EQ(facings, (std::set<float>{-1.0F, 1.0F})) << "it turned both ways";
}

TEST_F(ViewPlatformTest, CreatureOutlivingItsViewWandersOnWithoutCallingIt) {
  // A level start drops the views while the old creatures live to the end of the frame.
  Random::Shared().InitState(5);
  // The handle is taken from a view that the next line destroys; the creature belongs to the scene
  // and lives on.
  const Handle<SBoss> boss = Make(TYPE_GRID::BOSS, 0).sboss.Get();
  views.clear();
  ASSERT_TRUE(boss);
  // The callback must be emptied when the view goes, or the wander's next turn would call into a
  // destroyed object.
  EXPECT_FALSE(static_cast<bool>(boss->OnMoveChange));
  Frames(60 * 20);
  EXPECT_TRUE(boss);
}

// ---- the shipped themes ----

// Every sprite picture named in a tree.
std::set<std::string> Pictures(const Node& node) {
  // Collects from the node itself and its whole subtree. A picture used several times counts once.
  std::set<std::string> out;
  if (const auto* sprite = node.GetComponent<SpriteRenderer>()) out.insert(sprite->Sprite());
  for (const auto& child : node.Children())
    out.merge(Pictures(*child));
  return out;
}

// Compares position, angles and scale with a tolerance of 1e-4 per component, so rounding does not
// count as movement.
struct Placement {
  Vector3 position;
  Vector3 euler;
  Vector3 scale;
  bool operator==(const Placement& o) const {
    const auto same = [](Vector3 a, Vector3 b) {
      return std::abs(a.x - b.x) < 1e-4F && std::abs(a.y - b.y) < 1e-4F &&
             std::abs(a.z - b.z) < 1e-4F;
    };
    return same(position, o.position) && same(euler, o.euler) && same(scale, o.scale);
  }
};

// Uses local values, so a part carried along by a moving parent does not itself count as moved.
Placement PlacementOf(const Node& node) {
  return {node.LocalPosition(), node.LocalEulerAngles(), node.LocalScale()};
}

// Lists the descendants, parents before children and without the node itself. The skipped child is
// left out together with everything below it.
void CollectParts(Node& node, const Node* skip, std::vector<Node*>& out) {
  for (const auto& child : node.Children()) {
    if (child.get() == skip) continue;
    out.push_back(child.get());
    CollectParts(*child, skip, out);
  }
}

// Runs against the resources the program ships, whose directory the build supplies as a macro. It
// keeps no views, so the tests destroy what they put on the stage.
class ShippedThemesTest : public ::testing::Test, public test::EngineFixture {
 protected:
  ShippedThemesTest() {
    RegisterCellComponents();
    oldRoot = ResourceLoader::Shared().Root();
    ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
    Singletons::ResetForTests();
    stage = Add("Stage");
  }
  ~ShippedThemesTest() override { ResourceLoader::Shared().SetRoot(oldRoot); }

  [[nodiscard]] const DicForm& Themes() const {
    return DataManager::Instance().GetForm(NAME_CONFIG::THEME);
  }
  // Splits at '|': "m1|m2|m3" gives three names. When no bar is left, the length passed to substr
  // is huge and is cut at the end of the text, so a list without a bar gives one name. A row
  // without the column makes at() throw.
  static std::vector<std::string> Monsters(const DicRow& row) {
    std::vector<std::string> names;
    std::string list(row.at(std::string(THEME_PARAM_KEY::MONSTER)));
    for (size_t start = 0;;) {
      const size_t bar = list.find('|', start);
      names.push_back(list.substr(start, bar - start));
      if (bar == std::string::npos) return names;
      start = bar + 1;
    }
  }

  // Plays each animation of a still creature and reports those that move no body part, or that
  // move the role node or its number (game code owns their placement).
  void CheckAnimations(Node& creature, const std::string& label) {
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    Node* role = creature.Find("role");
    ASSERT_NE(role, nullptr) << label;
    auto* player = role->GetComponent<AnimationPlayer>();
    auto* boss = role->GetComponent<SBoss>();
    ASSERT_NE(player, nullptr) << label;
    ASSERT_NE(boss, nullptr) << label;
    // Stops the wander, which moves and turns the role, so that movement seen below comes from the
    // animation alone.
    boss->SetEnabled(false);
    Node* number = role->Find("platform_number");
    ASSERT_NE(number, nullptr) << label;
    ASSERT_NE(number->GetComponent<SNumbers>(), nullptr) << label;
    std::vector<Node*> parts;
    CollectParts(*role, number, parts);
    for (const char* name : {"idle", "walk", "attack", "damage"}) {
      ASSERT_TRUE(player->HasAnimation(name)) << label << " lacks " << name;
      // The tracks are cleared and a frame runs before the rest poses are read, afresh for each
      // animation, so a pose left by the one before is not taken for movement.
      player->ClearTracks();
      Frames(1);
      std::vector<Placement> rest;
      for (Node* part : parts)
        rest.push_back(PlacementOf(*part));
      const Placement roleRest = PlacementOf(*role);
      const Placement numberRest = PlacementOf(*number);
      player->SetAnimation(0, name, true);
      bool moved = false;
      // Watches for at most a second and stops at the first part that moves. The role and the
      // number are compared on each of the frames that run.
      for (int frame = 0; frame < 60 && !moved; ++frame) {
        Frames(1);
        for (size_t i = 0; i < parts.size(); ++i)
          moved = moved || !(PlacementOf(*parts[i]) == rest[i]);
        EXPECT_TRUE(PlacementOf(*role) == roleRest) << label << " " << name << " moves the role";
        EXPECT_TRUE(PlacementOf(*number) == numberRest)
            << label << " " << name << " moves the number";
      }
      EXPECT_TRUE(moved) << label << " " << name << " moves no part";
    }
  }

  test::LogCapture logs;
  fs::path oldRoot;
  Node* stage = nullptr;
};

TEST_F(ShippedThemesTest, EveryThemeBuildsEachKindOfCellFromItsOwnTemplates) {
  ASSERT_FALSE(Themes().empty());
  for (const auto& [theme, row] : Themes()) {
    SCOPED_TRACE("theme " + theme);
    // Declared before the views so that the cells outlive them. The views are built directly here,
    // not through the registry.
    std::vector<std::unique_ptr<DataGrid>> cells;
    std::vector<std::unique_ptr<ViewPlatform>> views;
    // The order fixes the indices used further down: views[0] is the platform, views[1] and
    // views[2] the two combined halves.
    for (const TYPE_GRID type :
         {TYPE_GRID::PLATFORM, TYPE_GRID::PLATFORM_COMBINE, TYPE_GRID::PLATFORM_COMBINE_SUB,
          TYPE_GRID::MONSTER, TYPE_GRID::BOSS}) {
      auto& cell = cells.emplace_back(std::make_unique<DataGrid>());
      cell->Type = type;
      cell->Value = 8;
      cell->Ope = type == TYPE_GRID::MONSTER || type == TYPE_GRID::BOSS ? "" : "+";
      views.push_back(std::make_unique<ViewPlatform>(*cell, stage, theme, Random::Shared()));
      const ViewPlatform& view = *views.back();
      const bool creature = type == TYPE_GRID::MONSTER || type == TYPE_GRID::BOSS;
      ASSERT_TRUE(view.Can) << static_cast<int>(type);
      EXPECT_TRUE(view.Text) << static_cast<int>(type);
      ASSERT_TRUE(view.snumbers) << static_cast<int>(type);
      EXPECT_FALSE(view.snumbers->NumSprits[0].empty()) << static_cast<int>(type);
      EXPECT_EQ(static_cast<bool>(view.Role), creature) << static_cast<int>(type);
      EXPECT_EQ(static_cast<bool>(view.sboss), creature) << static_cast<int>(type);
      for (const std::string& picture : Pictures(*view.Can)) {
        // Searching backwards from position 0 matches only at the very start, so this is a prefix
        // test: a theme may not borrow room pictures from another.
        EXPECT_EQ(picture.rfind("Room/" + theme + "/", 0), 0U) << picture;
      }
    }
    // Combined halves look different from an ordinary platform and from each other.
    EXPECT_NE(Pictures(*views[0]->Can), Pictures(*views[1]->Can));
    EXPECT_NE(Pictures(*views[0]->Can), Pictures(*views[2]->Can));
    EXPECT_NE(Pictures(*views[1]->Can), Pictures(*views[2]->Can));
    // The scene owns the nodes, so they are destroyed explicitly, and the frame after lets that
    // take effect before the next theme is built.
    for (auto& view : views)
      Engine::Current().GetScene().Destroy(view->Can.Get());
    Frames(1);
  }
}

TEST_F(ShippedThemesTest, EveryThemeHasThreeDistinctMonstersAndABossThatAnimate) {
  for (const auto& [theme, row] : Themes()) {
    SCOPED_TRACE("theme " + theme);
    std::vector<std::string> names = Monsters(row);
    EXPECT_GE(names.size(), 3U);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    // The boss is added only after the checks above, so the minimum of three counts monsters
    // alone, while the checks below cover the boss as well.
    names.push_back(row.at(std::string(THEME_PARAM_KEY::BOSS)));
    // A look is the set of pictures under the role. Creatures may share single pictures, but two
    // with the same whole set would collapse into one entry and make the count fall short.
    std::set<std::set<std::string>> looks;
    for (const std::string& name : names) {
      Node* creature = TemplateLoader::Shared().Instantiate("Room/" + name, stage);
      ASSERT_NE(creature, nullptr) << name;
      ASSERT_NE(creature->Find("room_text/text"), nullptr) << name;
      EXPECT_NE(creature->Find("room_text/text")->GetComponent<Text>(), nullptr) << name;
      CheckAnimations(*creature, name);
      // Only the role's subtree is taken, so pictures elsewhere in the template, such as the
      // ground it stands on, cannot make two creatures seem different.
      looks.insert(Pictures(*creature->Find("role")));
      Engine::Current().GetScene().Destroy(creature);
      Frames(1);
    }
    EXPECT_EQ(looks.size(), names.size()) << "each creature has its own pictures";
  }
}

TEST_F(ShippedThemesTest, EveryThemeHasABackgroundWithASkyAtTheGround) {
  for (const auto& [theme, row] : Themes()) {
    const std::string path =
        "Background/" + theme + "/" + row.at(std::string(THEME_PARAM_KEY::BACKGROUND));
    Node* background = TemplateLoader::Shared().Instantiate(path, stage);
    ASSERT_NE(background, nullptr) << path;
    Node* sky = background->Find("sky");
    ASSERT_NE(sky, nullptr) << path;
    // The sky must sit at its parent's origin, unrotated and at scale one, so that it lands
    // exactly where the background is placed.
    EXPECT_TRUE(PlacementOf(*sky) == (Placement{{}, {}, Vector3::One()})) << path;
    EXPECT_FALSE(Pictures(*sky).empty()) << path;
    Engine::Current().GetScene().Destroy(background);
    Frames(1);
  }
}

// Needs no engine fixture, since AddSideGround is static and works on a node tree built by hand.
TEST(ViewPlatformGround, ACreaturesRowHasGroundUnderItsOtherTwoColumns) {
  struct Case {
    const char* platform;
    const char* ground;
  };
  // In the second case the middle platform has a picture of its own, "platform_boss", and the side
  // pieces must take the plain "platform" of the same theme.
  const Case cases[] = {{"Room/grass/platform", "Room/grass/platform"},
                        {"Room/snow/platform_boss", "Room/snow/platform"}};
  for (const Case& c : cases) {
    Node can("can");
    Node* platform = can.CreateChild("platform");
    // The height -0.25 and the sorting order 4 are chosen to be recognisable, so the checks below
    // show that both side pieces take them over from the middle platform.
    platform->SetLocalPosition({0.0F, -0.25F, 0.0F});
    auto* sprite = platform->AddComponent<SpriteRenderer>();
    sprite->SetSprite(c.platform);
    sprite->SetSortingOrder(4);
    ViewPlatform::AddSideGround(can, 2.8F);
    for (const auto& [name, x] : {std::pair{"ground_l", -2.8F}, std::pair{"ground_r", 2.8F}}) {
      const Node* ground = can.Find(name);
      ASSERT_NE(ground, nullptr) << c.platform << " " << name;
      EXPECT_FLOAT_EQ(ground->LocalPosition().x, x);
      EXPECT_FLOAT_EQ(ground->LocalPosition().y, -0.25F);
      const auto* drawn = ground->GetComponent<SpriteRenderer>();
      ASSERT_NE(drawn, nullptr);
      EXPECT_EQ(drawn->Sprite(), c.ground);
      EXPECT_EQ(drawn->SortingOrder(), 4);
    }
  }
}

}  // namespace
}  // namespace tobbel
