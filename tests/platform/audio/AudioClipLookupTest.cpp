/*
 * Drives AudioClipLookup over temporary resource trees and checks which file a clip path without
 * extension resolves to. A .wav is preferred to an .ogg, and a missing sound gives a clip without
 * a file and one debug line per path. The log capture stands beside each lookup because what is
 * reported, and at which level, is as much a part of the result as the clip.
 */
#include "platform/audio/AudioClipLookup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/resource/ResourceLoader.h"
#include "support/AudioTestFiles.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(AudioClipLookupTest, FindsWavThenOgg) {
  test::AudioTempDir dir;
  test::WriteWav(dir.Path() / "Music/bg/both.wav", 1.0);
  // The same path exists with both extensions, so the choice of the .wav below shows the order of
  // preference. Four bytes are enough for the .ogg, since the lookup is not asked to play it.
  test::WriteBytes(dir.Path() / "Music/bg/both.ogg", "OggS");
  test::WriteBytes(dir.Path() / "Music/bg/only.ogg", "OggS");
  ResourceLoader resources(dir.Path());
  AudioClipLookup lookup(resources);
  test::LogCapture log;

  const AudioClip both = lookup.Load("Music/bg/both");
  const AudioClip only = lookup.Load("Music/bg/only");
  EXPECT_EQ(both.path, "Music/bg/both");
  EXPECT_EQ(both.Name(), "both");
  EXPECT_EQ(both.file, dir.Path() / "Music/bg/both.wav");
  EXPECT_EQ(only.file, dir.Path() / "Music/bg/only.ogg");
  EXPECT_THAT(log.debug, IsEmpty());
  EXPECT_THAT(log.errors, IsEmpty());
}

TEST(AudioClipLookupTest, MissingSoundIsReportedOncePerPathAndFoundOnceItExists) {
  test::AudioTempDir dir;
  ResourceLoader resources(dir.Path());
  AudioClipLookup lookup(resources);
  test::LogCapture log;

  // Three rounds over two paths make six failed lookups but must leave two log lines, in the order
  // of first request.
  for (int i = 0; i < 3; ++i) {
    const AudioClip a = lookup.Load("Music/effect/yx_click");
    const AudioClip b = lookup.Load("Music/dialog/yy_playerlogin");
    EXPECT_FALSE(a.file.has_value());
    EXPECT_EQ(a.Name(), "yx_click") << "a missing clip keeps its name";
    EXPECT_FALSE(b.file.has_value());
  }
  EXPECT_THAT(log.debug, ElementsAre("sound missing, played silent: Music/effect/yx_click",
                                     "sound missing, played silent: Music/dialog/yy_playerlogin"))
      << "debug lines, once per path";
  EXPECT_THAT(log.errors, IsEmpty()) << "a missing sound is not an error";

  test::WriteWav(dir.Path() / "Music/effect/yx_click.wav", 0.5);
  // The same lookup object is asked again, so a remembered miss may silence the log line but must
  // not stop a later search.
  EXPECT_EQ(lookup.Load("Music/effect/yx_click").file, dir.Path() / "Music/effect/yx_click.wav");
}

TEST(AudioClipLookupTest, EmptyAndRefusedPaths) {
  test::AudioTempDir dir;
  ResourceLoader resources(dir.Path());
  AudioClipLookup lookup(resources);
  test::LogCapture log;

  const AudioClip none = lookup.Load("");
  EXPECT_TRUE(none.Empty());
  EXPECT_THAT(log.debug, IsEmpty());
  EXPECT_THAT(log.errors, IsEmpty());

  // The file does exist one level above the inner root, so the lookup fails because the path
  // leaves the tree, not because nothing is there.
  test::WriteWav(dir.Path() / "outside.wav", 1.0);
  ResourceLoader inner(dir.Path() / "tree");
  AudioClipLookup innerLookup(inner);
  EXPECT_FALSE(innerLookup.Load("../outside").file.has_value()) << "leaves the tree";
  EXPECT_FALSE(log.errors.empty()) << "the loader reports a refused path";
}

}  // namespace
}  // namespace tobbel
