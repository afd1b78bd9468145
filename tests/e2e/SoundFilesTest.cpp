// The sounds the build makes from its recipes: every sound the game names is there, in the folder
// of its channel, of a sensible length, and audible.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/resource/ResourceLoader.h"

// The build puts the generated tree beside the programs' folder; the test build may name it.
namespace tobbel {
namespace {

namespace fs = std::filesystem;

// The samples of a 16-bit PCM WAVE file, all channels interleaved.
struct Pcm16 {
  std::uint32_t rate = 0;
  std::uint16_t channels = 0;
  std::vector<std::int16_t> samples;

  [[nodiscard]] double Seconds() const {
    return static_cast<double>(samples.size()) / channels / rate;
  }
  // Of full scale, 0 to 1.
  [[nodiscard]] double Peak() const {
    int peak = 0;
    for (std::int16_t s : samples)
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak / 32768.0;
  }
  [[nodiscard]] double Edge(bool end) const {
    return std::abs(static_cast<int>(end ? samples.back() : samples.front())) / 32768.0;
  }
};

std::uint32_t Le(const std::string& bytes, size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    value = (value << 8U) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  }
  return value;
}

// Nullopt with the reason in `why` when the file is not 16-bit PCM WAVE.
std::optional<Pcm16> ReadPcm16(const fs::path& file, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    why = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  Pcm16 pcm;
  std::uint16_t bits = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const std::uint32_t size = Le(bytes, at + 4, 4);
    const size_t body = at + 8;
    if (body + size > bytes.size()) {
      why = "chunk \"" + id + "\" runs past the end";
      return std::nullopt;
    }
    if (id == "fmt ") {
      const std::uint32_t format = size >= 16 ? Le(bytes, body, 2) : 0;
      // 0xFFFE (extensible) carries the PCM sub-format; both are plain integer samples here.
      if (format != 1 && format != 0xFFFE) {
        why = "not PCM (format " + std::to_string(format) + ")";
        return std::nullopt;
      }
      pcm.channels = static_cast<std::uint16_t>(Le(bytes, body + 2, 2));
      pcm.rate = Le(bytes, body + 4, 4);
      bits = static_cast<std::uint16_t>(Le(bytes, body + 14, 2));
    } else if (id == "data") {
      if (bits != 16 || pcm.channels == 0 || pcm.rate == 0) {
        why = "no 16-bit fmt before the data (bits " + std::to_string(bits) + ")";
        return std::nullopt;
      }
      pcm.samples.resize(size / 2);
      std::memcpy(pcm.samples.data(), bytes.data() + body, pcm.samples.size() * 2);
      if (pcm.samples.empty()) {
        why = "no samples";
        return std::nullopt;
      }
      return pcm;  // little-endian host, as the build machines are
    }
    at = body + size + (size & 1U);
  }
  why = "no data chunk";
  return std::nullopt;
}

enum class Channel { kBackground, kEffect, kVoice };

struct SoundCase {
  const char* path;
  Channel channel;
};

// Every sound the game plays, by the path its player loads.
const SoundCase kSounds[] = {
    {"Music/bg/yx_bg", Channel::kBackground},
    {"Music/bg/yx_gamebg", Channel::kBackground},
    {"Music/effect/yx_allend", Channel::kEffect},
    {"Music/effect/yx_click", Channel::kEffect},
    {"Music/effect/yx_confirm", Channel::kEffect},
    {"Music/effect/yx_fail", Channel::kEffect},
    {"Music/effect/yx_fight", Channel::kEffect},
    {"Music/effect/yx_fightlose", Channel::kEffect},
    {"Music/effect/yx_fightwin", Channel::kEffect},
    {"Music/effect/yx_fillstar", Channel::kEffect},
    {"Music/effect/yx_kongqiqiang", Channel::kEffect},
    {"Music/effect/yx_lifemiss", Channel::kEffect},
    {"Music/effect/yx_light", Channel::kEffect},
    {"Music/effect/yx_pass", Channel::kEffect},
    {"Music/effect/yx_playerconfirm", Channel::kEffect},
    {"Music/effect/yx_playermiss", Channel::kEffect},
    {"Music/effect/yx_start0", Channel::kEffect},
    {"Music/effect/yx_touchnum", Channel::kEffect},
    {"Music/effect/yx_vimojump", Channel::kEffect},
    {"Music/effect/yx_vimoshake", Channel::kEffect},
    {"Music/effect/yx_vimostep", Channel::kEffect},
    // A spoken line, but played as an effect; it may be as long as a voice line.
    {"Music/effect/yy_allend", Channel::kVoice},
    {"Music/dialog/yy_locationtips", Channel::kVoice},
    {"Music/dialog/yy_noplayertips1", Channel::kVoice},
    {"Music/dialog/yy_noplayertips2", Channel::kVoice},
    {"Music/dialog/yy_playerlogin", Channel::kVoice},
};

struct Limits {
  double shortest;
  double longest;
};

Limits LengthLimits(Channel channel) {
  switch (channel) {
    case Channel::kBackground:
      return {10.0, 40.0};
    case Channel::kEffect:
      return {0.05, 3.0};
    case Channel::kVoice:
      return {0.5, 8.0};
  }
  return {0.0, 0.0};
}

// Quieter than this at its loudest and a sound is as good as missing.
constexpr double kAudiblePeak = 0.1;
// A sound that starts or stops away from zero clicks (and music would click at every loop).
constexpr double kQuietEdge = 0.02;

TEST(SoundFilesTest, EverySoundOfTheGameIsAGeneratedAudibleWavOfItsChannelsLength) {
  const fs::path generated = fs::weakly_canonical(TOBBEL_GENERATED_RESOURCES);
  ResourceLoader loader(TOBBEL_RESOURCES_DIR);
  loader.AddRoot(generated);
  for (const SoundCase& c : kSounds) {
    SCOPED_TRACE(c.path);
    const auto file = loader.SoundPath(c.path);
    ASSERT_TRUE(file.has_value()) << "no sound file; generated tree " << generated;
    // Made by the build, not kept in the shipped tree.
    EXPECT_EQ(*file, generated / (std::string(c.path) + ".wav"));

    std::string why;
    const auto pcm = ReadPcm16(*file, why);
    ASSERT_TRUE(pcm.has_value()) << why;
    EXPECT_TRUE(pcm->rate == 44100 || pcm->rate == 22050) << pcm->rate;
    EXPECT_TRUE(pcm->channels == 1 || pcm->channels == 2) << pcm->channels;
    const Limits limits = LengthLimits(c.channel);
    EXPECT_GE(pcm->Seconds(), limits.shortest);
    EXPECT_LE(pcm->Seconds(), limits.longest);
    EXPECT_GT(pcm->Peak(), kAudiblePeak);
    EXPECT_LT(pcm->Edge(false), kQuietEdge);
    EXPECT_LT(pcm->Edge(true), kQuietEdge);
  }
}

TEST(SoundFilesTest, NoTwoSoundsAreTheSame) {
  // A recipe copied without a change would give two names one sound.
  const fs::path generated = fs::weakly_canonical(TOBBEL_GENERATED_RESOURCES);
  std::vector<std::pair<std::string, std::string>> contents;
  for (const SoundCase& c : kSounds) {
    std::ifstream in(generated / (std::string(c.path) + ".wav"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << c.path;
    for (const auto& [other, otherBytes] : contents) {
      EXPECT_NE(bytes, otherBytes) << c.path << " is the same sound as " << other;
    }
    contents.emplace_back(c.path, std::move(bytes));
  }
}

}  // namespace
}  // namespace tobbel
