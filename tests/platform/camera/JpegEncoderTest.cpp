// The JPEG encoder through the real libturbojpeg: what it writes decodes to the picture it was
// given, at its size and the right way round.
#include "platform/camera/JpegEncoder.h"

#include <gtest/gtest.h>

#include "platform/camera/PictureDecoder.h"
#include "platform/camera/SyntheticPainter.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

// Left half red, right half blue, the top rows green: a mirror or a flip shows.
CameraPicture Marked(int w, int h) {
  CameraPicture p;
  p.Resize(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      const bool top = y < h / 8;
      px[0] = !top && x < w / 2 ? 240 : 10;
      px[1] = top ? 240 : 10;
      px[2] = !top && x >= w / 2 ? 240 : 10;
      px[3] = 255;
    }
  }
  return p;
}

double MeanError(const CameraPicture& a, const CameraPicture& b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i)
    if (i % 4 != 3) sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
  return sum / (static_cast<double>(a.rgba.size()) * 0.75);
}

TEST(JpegEncoder, RoundTripGivesThePictureAsCapturedAtItsSize) {
  JpegEncoder encoder;
  PictureDecoder decoder;
  const CameraPicture marked = Marked(640, 480);
  const std::span<const std::uint8_t> jpeg = encoder.Encode(marked.rgba, 640, 480, 75);
  ASSERT_GT(jpeg.size(), 100U);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  CameraPicture decoded;
  std::string error;
  ASSERT_TRUE(decoder.Decode(jpeg, decoded, error)) << error;
  EXPECT_EQ(decoded.width, 640);
  EXPECT_EQ(decoded.height, 480);
  const auto at = [&decoded](int x, int y) {
    return &decoded.rgba[(static_cast<std::size_t>(y) * 640 + x) * 4];
  };
  EXPECT_GT(at(100, 300)[0], 200);  // red still on the left: not mirrored
  EXPECT_GT(at(540, 300)[2], 200);  // blue on the right
  EXPECT_GT(at(320, 10)[1], 200);   // green still at the top: not flipped
  EXPECT_LT(MeanError(marked, decoded), 4.0);
}

TEST(JpegEncoder, QualityAndReuseAcrossFrames) {
  JpegEncoder encoder;
  PictureDecoder decoder;
  SyntheticPainter painter;
  CameraPicture room;
  room.Resize(640, 480);
  painter.Paint({}, SyntheticLook{1.0F, 0.1F, 7}, room);  // grain makes the quality tell
  const std::size_t low = encoder.Encode(room.rgba, 640, 480, 20).size();
  const std::span<const std::uint8_t> high = encoder.Encode(room.rgba, 640, 480, 95);
  EXPECT_GT(high.size(), low * 2);
  const std::uint8_t* buffer = high.data();
  // The same output buffer serves the next frames of the size, and of smaller sizes.
  EXPECT_EQ(encoder.Encode(room.rgba, 640, 480, 75).data(), buffer);
  const CameraPicture small = Marked(64, 48);
  const std::span<const std::uint8_t> smaller = encoder.Encode(small.rgba, 64, 48, 75);
  EXPECT_EQ(smaller.data(), buffer);
  CameraPicture decoded;
  std::string error;
  ASSERT_TRUE(decoder.Decode(smaller, decoded, error)) << error;
  EXPECT_EQ(decoded.width, 64);
  EXPECT_EQ(decoded.height, 48);
}

TEST(JpegEncoder, APictureOfTheWrongSizeIsRefused) {
  test::LogCapture log;
  JpegEncoder encoder;
  std::vector<std::uint8_t> pixels(100);
  EXPECT_TRUE(encoder.Encode(pixels, 640, 480).empty());
  EXPECT_TRUE(encoder.Encode(pixels, 0, 0).empty());
  EXPECT_EQ(log.errors.size(), 2U);
}

TEST(PictureDecoder, BytesThatAreNoPicture) {
  PictureDecoder decoder;
  CameraPicture picture;
  std::string error;
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_FALSE(decoder.Decode(text, picture, error));
  EXPECT_EQ(error, "neither JPEG nor PNG");
  const std::vector<std::uint8_t> cut = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
  error.clear();
  EXPECT_FALSE(decoder.Decode(cut, picture, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tobbel
