/*
 * Checks how ResourceTree::Locate turns an optional given folder, the program's own path and the
 * build's folders into an ordered list of roots, or into an error text plus a flag for a
 * command-line mistake. The fixture lays out an install prefix and a build under one temporary
 * folder, and the tests create or remove trees in it before asking. Program paths are passed as
 * plain values, so no program file has to exist there.
 */
#include "main/ResourceTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tobbel {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// A made-up machine: an install prefix and a build, each made only where a case asks for it.
struct ResourceTreeTest : ::testing::Test {
  // The process id keeps test processes that run at the same time out of each other's folders.
  fs::path dir = fs::temp_directory_path() / ("tobbel-tree-" + std::to_string(getpid()));
  fs::path prefix = dir / "prefix";
  fs::path installed = prefix / "share" / "tobbel";
  ResourceTree::Build build{dir / "build" / "bin", dir / "src" / "resources",
                            dir / "build" / "generated"};
  fs::path mine = dir / "mine";

  void SetUp() override {
    fs::create_directories(prefix / "bin");
    fs::create_directories(build.binDir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ResourceTreeTest, RootsByWhereTheProgramIsAndWhatExists) {
  struct Case {
    const char* what;
    bool hasInstalled;
    bool hasShipped;
    fs::path program;
    std::optional<fs::path> given;
    std::vector<fs::path> roots;
  };
  const fs::path installedProgram = prefix / "bin" / "tobbel";
  const fs::path buildProgram = build.binDir / "tobbel";
  // A given tree comes first and takes the place of build.shipped, but build.generated stays
  // behind it. Naming the installed tree itself yields one root, not the same folder twice. The
  // copy outside both layouts gets the given tree alone, although build.shipped exists.
  // build.generated is expected as a root without ever being created here.
  const Case cases[] = {
      {"installed", true, true, installedProgram, {}, {installed}},
      {"installed, own tree first", true, true, installedProgram, mine, {mine, installed}},
      {"installed tree given by name", true, false, installedProgram, installed, {installed}},
      {"build", false, true, buildProgram, {}, {build.shipped, build.generated}},
      {"build, own tree first", false, true, buildProgram, mine, {mine, build.generated}},
      {"copy elsewhere, own tree", false, true, dir / "copy" / "tobbel", mine, {mine}},
  };
  for (const Case& c : cases) {
    // Each case starts without trees, otherwise a folder made for an earlier case could supply a
    // root that this one must not find.
    fs::remove_all(installed);
    fs::remove_all(build.shipped);
    fs::remove_all(mine);
    fs::create_directories(mine);
    if (c.hasInstalled) fs::create_directories(installed);
    if (c.hasShipped) fs::create_directories(build.shipped);
    const ResourceTree::Found found = ResourceTree::Locate(c.given, c.program, build);
    EXPECT_EQ(found.roots, c.roots) << c.what;
    EXPECT_EQ(found.error, "") << c.what;
  }
}

// Without a tree the program says where it looked; a build's tree is never taken by a program
// outside the build.
TEST_F(ResourceTreeTest, NoTreeNamesThePlacesLookedAt) {
  fs::create_directories(build.shipped);
  const ResourceTree::Found outside = ResourceTree::Locate({}, prefix / "bin" / "tobbel", build);
  EXPECT_TRUE(outside.roots.empty());
  // Nothing was given on the command line, so the failure is not marked as a usage error.
  EXPECT_FALSE(outside.usage);
  EXPECT_THAT(outside.error, HasSubstr("'" + installed.string() + "'"));
  EXPECT_THAT(outside.error, Not(HasSubstr(build.shipped.string())));
  EXPECT_THAT(outside.error, HasSubstr("--resources"));

  fs::remove_all(build.shipped);
  const ResourceTree::Found inBuild = ResourceTree::Locate({}, build.binDir / "tobbel", build);
  EXPECT_TRUE(inBuild.roots.empty());
  EXPECT_FALSE(inBuild.usage);
  // The installed place is worked out from the program's path: build/bin/tobbel leads to
  // build/share/tobbel, beside the bin folder.
  EXPECT_THAT(inBuild.error, HasSubstr("'" + (dir / "build" / "share" / "tobbel").string() + "'"));
  EXPECT_THAT(inBuild.error, HasSubstr("'" + build.shipped.string() + "'"));
}

TEST_F(ResourceTreeTest, GivenTreeThatIsNoFolderIsTheCommandLinesFault) {
  // An installed tree is there to fall back on, yet a bad given path must still fail with no
  // roots.
  fs::create_directories(installed);
  const ResourceTree::Found found =
      ResourceTree::Locate(dir / "missing", prefix / "bin" / "tobbel", build);
  EXPECT_TRUE(found.roots.empty());
  EXPECT_TRUE(found.usage);
  EXPECT_THAT(found.error, HasSubstr((dir / "missing").string()));
}

TEST_F(ResourceTreeTest, ThisProgramIsFoundByItsOwnFile) {
  const fs::path self = ResourceTree::Executable();
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(fs::is_regular_file(self)) << self;
  // Ties the test to the name of its own binary: renaming that target means changing this string
  // too.
  EXPECT_EQ(self.filename(), "main_tests");
}

}  // namespace
}  // namespace tobbel
