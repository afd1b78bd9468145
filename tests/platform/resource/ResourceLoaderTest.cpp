/*
 * Checks how a loader with one root turns extensionless resource names into files, text, JSON and
 * shared templates. Tests that only read use the fixture tree; those that need particular files,
 * or rewrite them midway, build a temporary tree that is deleted with its object. A log capture
 * stands in each test, because reporting is part of what is checked: how many errors appear, in
 * which order and with which path. The template tests depend on the order of loads, rewrites and
 * unloads, since the cache carries over from one step to the next.
 */
#include "platform/resource/ResourceLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/LogCapture.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const fs::path kFixtureRoot = fs::path(TOBBEL_TEST_FIXTURES) / "resources";

// A throw-away resource tree for cases the shipped fixture should not hold (sound files, files
// rewritten during the test).
class TempTree {
 public:
  // The tree starts empty even if an aborted run left a directory of the same name behind.
  TempTree() : root_(fs::path(::testing::TempDir()) / ("resources_" + UniqueName())) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~TempTree() {
    // Taking the error code keeps remove_all from throwing out of a destructor; a tree that cannot
    // be deleted does not fail the test.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // A copy would share the directory, and the first of the two to be destroyed would delete it
  // under the other.
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // Creates the folders in between and replaces the content of an existing file. The stream closes
  // at the end of its statement, so a load right after sees the new text.
  void Write(const std::string& relative, const std::string& content) const {
    const fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  [[nodiscard]] const fs::path& Root() const { return root_; }

 private:
  // Works only while a test runs, as there is no current test info otherwise. The counter
  // separates two trees made in the same test: the first tree of the process ends in "_1", the
  // next in "_2".
  static std::string UniqueName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    static int count = 0;
    return std::string(info->test_suite_name()) + "_" + info->name() + "_" +
           std::to_string(++count);
  }
  fs::path root_;
};

TEST(ResourceLoaderTest, PicksTheFileByKindAndExtensionOrder) {
  test::LogCapture logs;
  TempTree tree;
  // The content is a plain "x" throughout, since finding a file looks at names and not at what is
  // inside.
  for (const char* file : {"a/both.svg", "a/both.png", "a/only.png", "s/both.wav", "s/both.ogg",
                           "s/only.ogg", "t/config.json", "t/config.svg"}) {
    tree.Write(file, "x");
  }
  ResourceLoader loader(tree.Root());
  enum class Kind { kPicture, kSound };
  struct Case {
    Kind kind;
    const char* path;
    const char* expected;  // relative to the root; nullptr: no such resource
  };
  // The kind decides which extensions count, then their order decides among them: .svg before
  // .png, .wav before .ogg. "t/config" has a .json and an .svg file, so it is a picture but not a
  // sound.
  const Case cases[] = {
      {Kind::kPicture, "a/both", "a/both.svg"},
      {Kind::kPicture, "a/only", "a/only.png"},
      {Kind::kPicture, "t/config", "t/config.svg"},
      {Kind::kPicture, "s/only", nullptr},
      {Kind::kSound, "s/both", "s/both.wav"},
      {Kind::kSound, "s/only", "s/only.ogg"},
      {Kind::kSound, "a/both", nullptr},
      {Kind::kSound, "t/config", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto found =
        c.kind == Kind::kPicture ? loader.PicturePath(c.path) : loader.SoundPath(c.path);
    // A null expectation means nothing may be found, even when a file of another kind has the
    // name, as with "s/only" asked for as a picture.
    if (c.expected == nullptr) {
      EXPECT_FALSE(found.has_value());
    } else {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(*found, tree.Root() / c.expected);
    }
  }
  // Text is ".json" only, whatever else shares the name.
  EXPECT_EQ(loader.LoadText("t/config"), "x");
  // "a/both" exists as two pictures, which does not make it text. The "x" read above shows that
  // LoadText returns the bytes without parsing them.
  EXPECT_FALSE(loader.LoadText("a/both").has_value());
  EXPECT_TRUE(loader.Exists("s/only"));
  EXPECT_TRUE(loader.Exists("t/config"));
  EXPECT_FALSE(loader.Exists("t/nothing"));
}

TEST(ResourceLoaderTest, MissingResourcesAreLoggedWithTheirPathButProbesAreQuiet) {
  test::LogCapture logs;
  ResourceLoader loader(kFixtureRoot);
  // Exists is a question, so a missing resource is no error there. The three loads below each
  // report one.
  EXPECT_FALSE(loader.Exists("Data/Missing"));
  EXPECT_THAT(logs.errors, IsEmpty());

  EXPECT_FALSE(loader.LoadText("Data/Missing").has_value());
  EXPECT_FALSE(loader.PicturePath("Pictures/missing").has_value());
  EXPECT_FALSE(loader.SoundPath("Music/effect/missing").has_value());
  ASSERT_EQ(logs.errors.size(), 3U);
  EXPECT_THAT(logs.errors[0], HasSubstr("Data/Missing"));
  EXPECT_THAT(logs.errors[1], HasSubstr("Pictures/missing"));
  EXPECT_THAT(logs.errors[2], HasSubstr("Music/effect/missing"));
}

TEST(ResourceLoaderTest, LoadsTextAndJsonAndReportsParseErrorsWithThePath) {
  test::LogCapture logs;
  ResourceLoader loader(kFixtureRoot);
  const auto config = loader.LoadJson("Data/Config");
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ((*config)["LEVEL"]["1"]["stars"], "3");
  EXPECT_THAT(loader.LoadText("Data/Config").value_or(""), HasSubstr("\"LEVEL\""));
  EXPECT_THAT(logs.errors, IsEmpty());

  // Both calls fail on the same file and each reports it, so there are two errors: the failure is
  // not remembered silently.
  EXPECT_FALSE(loader.LoadJson("Data/Broken").has_value());
  EXPECT_FALSE(loader.LoadTemplate("Data/Broken"));
  ASSERT_EQ(logs.errors.size(), 2U);
  EXPECT_THAT(logs.errors[0], HasSubstr("Data/Broken"));
  EXPECT_THAT(logs.errors[0], HasSubstr("parse"));
}

TEST(ResourceLoaderTest, RefusesPathsThatLeaveTheRoot) {
  test::LogCapture logs;
  // Rooted one level down, so that the escaping paths name files that really exist.
  ResourceLoader loader(kFixtureRoot / "Role");
  // The target has to exist, or the refusals below could not be told from files that are simply
  // missing.
  ASSERT_TRUE(fs::exists(kFixtureRoot / "Data/Config.json"));
  const std::string absolute = (kFixtureRoot / "Data/Config").string();
  // "Player/../../Data/Config" steps into Player, back to Role and then above it, so it leaves the
  // root although it starts inside. The last entry tries the same with backslashes.
  const std::string refused[] = {"../Data/Config",
                                 "Player/../../Data/Config",
                                 "..",
                                 absolute,
                                 "",
                                 "Player\\..\\..\\Data/Config"};
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    logs.errors.clear();
    EXPECT_FALSE(loader.LoadText(path).has_value());
    EXPECT_FALSE(loader.Exists(path));
    EXPECT_FALSE(loader.PicturePath(path).has_value());
    // One error from each of the three calls. Unlike a missing file, a refused path is reported by
    // Exists too.
    ASSERT_EQ(logs.errors.size(), 3U);
    EXPECT_THAT(logs.errors[0], HasSubstr("refused"));
    EXPECT_THAT(logs.errors[0], HasSubstr(path));
  }
  // Steps that stay inside are fine.
  logs.errors.clear();
  // A "." step does not leave the root, so these paths resolve to the same file as
  // "Player/Player".
  EXPECT_TRUE(loader.LoadTemplate("./Player/Player"));
  EXPECT_TRUE(loader.Exists("Player/./Player"));
  EXPECT_THAT(logs.errors, IsEmpty());
}

TEST(ResourceLoaderTest, WithoutARootNothingLoads) {
  test::LogCapture logs;
  ResourceLoader loader;
  EXPECT_FALSE(loader.LoadText("Data/Config").has_value());
  ASSERT_EQ(logs.errors.size(), 1U);
  EXPECT_THAT(logs.errors[0], HasSubstr("root not set"));
}

TEST(ResourceLoaderTest, TemplatesAreSharedUntilNobodyHoldsThem) {
  test::LogCapture logs;
  TempTree tree;
  tree.Write("held.json", R"({"name": "held"})");
  tree.Write("dropped.json", R"({"name": "dropped"})");
  ResourceLoader loader(tree.Root());

  // This pointer keeps the "held" entry in use until it is reset near the end.
  std::shared_ptr<const nlohmann::json> held = loader.LoadTemplate("held");
  ASSERT_TRUE(held);
  EXPECT_EQ(loader.LoadTemplate("held"), held);  // parsed once
  // The returned pointer is gone after this statement, but the cache keeps its own, so the count
  // below is 2.
  EXPECT_TRUE(loader.LoadTemplate("dropped"));
  EXPECT_EQ(loader.CachedTemplateCount(), 2U);

  // The file changes on disk; the cache still answers until the entry is dropped.
  tree.Write("dropped.json", R"({"name": "dropped v2"})");
  EXPECT_EQ((*loader.LoadTemplate("dropped"))["name"], "dropped");
  // Drops the entries that only the cache refers to and returns how many: "dropped" goes and
  // "held" stays.
  EXPECT_EQ(loader.UnloadUnused(), 1U);
  EXPECT_EQ(loader.CachedTemplateCount(), 1U);
  EXPECT_EQ((*held)["name"], "held");
  // With the entry gone the file is read again, which brings in the new text and caches it anew.
  EXPECT_EQ((*loader.LoadTemplate("dropped"))["name"], "dropped v2");

  held.reset();
  // Nobody outside holds either template now, so both "held" and the reloaded "dropped" go.
  EXPECT_EQ(loader.UnloadUnused(), 2U);
  EXPECT_EQ(loader.CachedTemplateCount(), 0U);
}

TEST(ResourceLoaderTest, FailedTemplatesAreNotCachedAndANewRootStartsAfresh) {
  test::LogCapture logs;
  TempTree first;
  TempTree second;
  // Cut off after the colon, so the first load fails to parse.
  first.Write("t.json", R"({"name": )");
  second.Write("t.json", R"({"name": "second"})");
  ResourceLoader loader(first.Root());
  EXPECT_FALSE(loader.LoadTemplate("t"));
  first.Write("t.json", R"({"name": "fixed"})");
  // Succeeds only because the failed load left nothing in the cache; the repaired file is read
  // afresh.
  ASSERT_TRUE(loader.LoadTemplate("t"));
  EXPECT_EQ((*loader.LoadTemplate("t"))["name"], "fixed");

  // Both trees have a "t". If the cache survived the change of root, the next load would still
  // answer "fixed" from the first tree.
  loader.SetRoot(second.Root());
  EXPECT_EQ(loader.CachedTemplateCount(), 0U);
  EXPECT_EQ((*loader.LoadTemplate("t"))["name"], "second");
}

}  // namespace
}  // namespace tobbel
