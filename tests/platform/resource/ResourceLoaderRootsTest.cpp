#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/resource/ResourceLoader.h"
#include "support/AudioTestFiles.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A shipped tree and a generated one, as main sets them up.
class ResourceLoaderRootsTest : public ::testing::Test {
 protected:
  ResourceLoaderRootsTest() {
    loader.SetRoot(Shipped());
    loader.AddRoot(Generated());
  }
  [[nodiscard]] fs::path Shipped() const { return dir.Path() / "shipped"; }
  [[nodiscard]] fs::path Generated() const { return dir.Path() / "generated"; }
  void Write(const fs::path& file, const std::string& content = "x") const {
    test::WriteBytes(file, content);
  }

  test::LogCapture logs;
  test::AudioTempDir dir;
  ResourceLoader loader;
};

TEST_F(ResourceLoaderRootsTest, EachKindIsTakenFromTheFirstRootThatHasIt) {
  Write(Shipped() / "Music/effect/both.wav");
  Write(Generated() / "Music/effect/both.wav");
  Write(Generated() / "Music/effect/generated.wav");
  Write(Generated() / "Music/effect/generated.ogg");
  // The shipped tree's Ogg file wins over a generated WAV file: roots go before extensions.
  Write(Shipped() / "Music/bg/mixed.ogg");
  Write(Generated() / "Music/bg/mixed.wav");
  // A root that lacks the kind asked for does not hide a later root that has it.
  Write(Shipped() / "Room/tree.json", R"({"name": "shipped"})");
  Write(Generated() / "Room/tree.svg");
  Write(Generated() / "Room/tree.json", R"({"name": "generated"})");
  Write(Generated() / "Data/Extra.json", R"({"name": "generated only"})");

  struct Case {
    const char* path;
    fs::path expected;  // empty: no sound
  };
  const Case sounds[] = {
      {"Music/effect/both", Shipped() / "Music/effect/both.wav"},
      {"Music/effect/generated", Generated() / "Music/effect/generated.wav"},
      {"Music/bg/mixed", Shipped() / "Music/bg/mixed.ogg"},
      {"Music/effect/none", {}},
  };
  for (const Case& c : sounds) {
    SCOPED_TRACE(c.path);
    const auto found = loader.SoundPath(c.path);
    if (c.expected.empty()) {
      EXPECT_FALSE(found.has_value());
    } else {
      EXPECT_EQ(found, c.expected);
      EXPECT_TRUE(loader.Exists(c.path));
    }
  }
  EXPECT_EQ(loader.PicturePath("Room/tree"), Generated() / "Room/tree.svg");
  EXPECT_EQ((*loader.LoadTemplate("Room/tree"))["name"], "shipped");
  EXPECT_EQ((*loader.LoadJson("Data/Extra"))["name"], "generated only");
  // Only the one missing sound is reported, once, with its path.
  ASSERT_EQ(logs.errors.size(), 1U);
  EXPECT_THAT(logs.errors[0], HasSubstr("Music/effect/none"));
}

TEST_F(ResourceLoaderRootsTest, SetRootStartsOverWithOneRootAndAddRootKeepsTheFirst) {
  Write(Generated() / "Music/dialog/line.wav");
  Write(Generated() / "t.json", R"({"name": "generated"})");
  EXPECT_EQ(loader.Root(), Shipped());
  EXPECT_THAT(loader.Roots(), ElementsAre(Shipped(), Generated()));
  ASSERT_TRUE(loader.LoadTemplate("t"));

  // An empty root or one already searched changes nothing; adding keeps the cached template.
  loader.AddRoot({});
  loader.AddRoot(Shipped());
  loader.AddRoot(Generated());
  EXPECT_THAT(loader.Roots(), ElementsAre(Shipped(), Generated()));
  const fs::path third = dir.Path() / "third";
  loader.AddRoot(third);
  EXPECT_THAT(loader.Roots(), ElementsAre(Shipped(), Generated(), third));
  EXPECT_EQ(loader.CachedTemplateCount(), 1U);

  // A new root replaces them all: the generated tree is no longer searched.
  loader.SetRoot(third);
  EXPECT_THAT(loader.Roots(), ElementsAre(third));
  EXPECT_EQ(loader.CachedTemplateCount(), 0U);
  EXPECT_FALSE(loader.Exists("Music/dialog/line"));
  EXPECT_THAT(logs.errors, IsEmpty());
}

TEST_F(ResourceLoaderRootsTest, PathsLeavingARootAreRefusedEvenWhenALaterRootWouldHoldThem) {
  // "../generated/..." from the shipped root names a real file of the generated tree.
  Write(Generated() / "Music/effect/click.wav");
  ASSERT_TRUE(loader.Exists("Music/effect/click"));
  logs.errors.clear();
  EXPECT_FALSE(loader.SoundPath("../generated/Music/effect/click").has_value());
  ASSERT_EQ(logs.errors.size(), 1U);
  EXPECT_THAT(logs.errors[0], HasSubstr("refused"));
}

TEST(ResourceLoaderRootsWithoutRootTest, NoRootMeansNothingLoadsAndRootIsEmpty) {
  test::LogCapture logs;
  ResourceLoader loader;
  EXPECT_TRUE(loader.Root().empty());
  EXPECT_THAT(loader.Roots(), IsEmpty());
  EXPECT_FALSE(loader.SoundPath("Music/effect/yx_click").has_value());
  ASSERT_EQ(logs.errors.size(), 1U);
  EXPECT_THAT(logs.errors[0], HasSubstr("root not set"));
  // A root given only through AddRoot is the first one.
  loader.AddRoot("/somewhere");
  EXPECT_EQ(loader.Root(), fs::path("/somewhere"));
}

}  // namespace
}  // namespace tobbel
