#include "protocol/SocketDataConvertor.h"

#include <gtest/gtest.h>

#include "protocol/Bytes.h"
#include "protocol/ProtocolEnum.h"

namespace tobbel {
namespace {

using test::Hex;

SocketValueList Record(float x1, float y1, float x2, float y2) {
  return {SocketValue(x1), SocketValue(y1), SocketValue(x2), SocketValue(y2)};
}

TEST(SocketDataConvertorTest, EncodesFindFrameWithPicture) {
  SocketDataConvertor codec;
  SocketBytes picture(1000);
  for (std::size_t i = 0; i < picture.size(); ++i)
    picture[i] = static_cast<std::uint8_t>(i * 7);
  const auto packet = codec.DataToByte(101, {SocketValue(picture)});
  ASSERT_TRUE(packet);
  ASSERT_EQ(packet->size(), 1010U);
  EXPECT_EQ(SocketBytes(packet->begin(), packet->begin() + 10),
            Hex("65 00 F2 03 00 00 E8 03 00 00"));
  EXPECT_EQ(SocketBytes(packet->begin() + 10, packet->end()), picture);
}

TEST(SocketDataConvertorTest, KnownPacketsEncodeAndDecode) {
  struct Case {
    const char* name;
    std::uint16_t code;
    SocketValueList values;
    const char* bytes;
  };
  const Case cases[] = {
      {"101 without picture", 101, {SocketValue()}, "65 00 0A 00 00 00 00 00 00 00"},
      {"102 nobody seen",
       102,
       {SocketValue(SocketValue::Records{})},
       "66 00 0A 00 00 00 00 00 00 00"},
      {"104 locked, one box",
       104,
       {SocketValue(1), SocketValue(SocketValue::Records{Record(0.25F, 0.25F, 0.75F, 0.75F)})},
       "68 00 1E 00 00 00, 01 00 00 00, 01 00 00 00, 00 00 80 3E, 00 00 80 3E, 00 00 40 3F, "
       "00 00 40 3F"},
      {"106 lost, no action",
       106,
       {SocketValue(-1.0F), SocketValue(-1.0F), SocketValue(-1.0F), SocketValue(-1.0F),
        SocketValue(-1)},
       "6A 00 1A 00 00 00, 00 00 80 BF, 00 00 80 BF, 00 00 80 BF, 00 00 80 BF, FF FF FF FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocketDataConvertor codec;
    const auto packet = codec.DataToByte(c.code, c.values);
    ASSERT_TRUE(packet);
    EXPECT_EQ(*packet, Hex(c.bytes));
    std::uint16_t code = 0;
    const auto decoded = codec.ByteToData(Hex(c.bytes), code);
    EXPECT_EQ(code, c.code);
    ASSERT_TRUE(decoded);
    if (c.code == 101) {
      // A missing picture comes back as an empty byte string.
      ASSERT_EQ(decoded->size(), 1U);
      ASSERT_NE((*decoded)[0].Bytes(), nullptr);
      EXPECT_TRUE((*decoded)[0].Bytes()->empty());
    } else {
      EXPECT_EQ(*decoded, c.values);
    }
  }
}

TEST(SocketDataConvertorTest, LockReplyWithTwoBoxesIs46Bytes) {
  SocketDataConvertor codec;
  const SocketValueList values = {
      SocketValue(1), SocketValue(SocketValue::Records{Record(0.1F, 0.2F, 0.3F, 0.4F),
                                                       Record(0.5F, 0.6F, 0.7F, 0.8F)})};
  const auto packet = codec.DataToByte(104, values);
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->size(), 46U);
  std::uint16_t code = 0;
  const auto decoded = codec.ByteToData(*packet, code);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->size(), 2U);
  EXPECT_EQ(*(*decoded)[0].Int(), 1);
  ASSERT_EQ((*decoded)[1].List()->size(), 2U);
  EXPECT_EQ(*decoded, values);
}

TEST(SocketDataConvertorTest, ExtraBytesAfterTheFieldsAreIgnored) {
  SocketDataConvertor codec;
  auto bytes =
      Hex("6A 00 1E 00 00 00, 00 00 80 3E, 00 00 80 3E, 00 00 40 3F, 00 00 40 3F, "
          "23 4E 00 00, AA BB CC DD");
  std::uint16_t code = 0;
  const auto decoded = codec.ByteToData(bytes, code);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->size(), 5U);
  EXPECT_EQ(*(*decoded)[3].Float(), 0.75F);
  EXPECT_EQ(*(*decoded)[4].Int(), 20003);
}

TEST(SocketDataConvertorTest, DecodeFailures) {
  struct Case {
    const char* name;
    const char* bytes;
  };
  const Case cases[] = {
      {"code without schema", "6D 00 0A 00 00 00 00 00 00 00"},
      {"shorter than a header", "6A 00 1A"},
      {"106 body too short", "6A 00 12 00 00 00, 00 00 80 3E, 00 00 80 3E, 00 00 40 3F"},
      {"104 box cut short", "68 00 1A 00 00 00, 01 00 00 00, 01 00 00 00, 00 00 80 3E, 00 00"},
      {"102 negative count", "66 00 0A 00 00 00 FF FF FF FF"},
      {"102 count larger than the body", "66 00 0A 00 00 00 FF FF FF 7F"},
      {"101 without the count", "65 00 08 00 00 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocketDataConvertor codec;
    std::uint16_t code = 0;
    EXPECT_FALSE(codec.ByteToData(Hex(c.bytes), code));
  }
}

TEST(SocketDataConvertorTest, PictureCutShortKeepsTheBytesThatAreThere) {
  SocketDataConvertor codec;
  std::uint16_t code = 0;
  const auto decoded = codec.ByteToData(Hex("69 00 0D 00 00 00 E8 03 00 00 FF D8 FF"), code);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*(*decoded)[0].Bytes(), Hex("FF D8 FF"));
}

TEST(SocketDataConvertorTest, DecodeAfterAFailureStartsFromItsOwnFirstByte) {
  SocketDataConvertor codec;
  std::uint16_t code = 0;
  EXPECT_FALSE(
      codec.ByteToData(Hex("68 00 12 00 00 00 01 00 00 00 05 00 00 00 00 00 80 3E"), code));
  const auto decoded = codec.ByteToData(
      Hex("6A 00 1A 00 00 00, 00 00 80 BF, 00 00 80 BF, 00 00 80 BF, 00 00 80 BF, FF FF FF FF"),
      code);
  EXPECT_EQ(code, 106);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*(*decoded)[0].Float(), -1.0F);
  EXPECT_EQ(*(*decoded)[4].Int(), -1);
}

TEST(SocketDataConvertorTest, EncodeFailures) {
  struct Case {
    const char* name;
    std::uint16_t code;
    SocketValueList values;
  };
  const Case cases[] = {
      {"code without schema", 100, {SocketValue()}},
      {"short value list", 106, {SocketValue(0.5F), SocketValue(0.5F)}},
      {"integer where a float belongs",
       106,
       {SocketValue(1), SocketValue(0.5F), SocketValue(0.5F), SocketValue(0.5F), SocketValue(1)}},
      {"float where an integer belongs",
       104,
       {SocketValue(1.0F), SocketValue(SocketValue::Records{})}},
      {"no list for the group", 102, {SocketValue(3)}},
      {"short record in the group", 102, {SocketValue(SocketValue::Records{{SocketValue(0.5F)}})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocketDataConvertor codec;
    EXPECT_FALSE(codec.DataToByte(c.code, c.values));
    // The buffer starts empty again: the next encode is whole.
    const auto next = codec.DataToByte(101, {SocketValue()});
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, Hex("65 00 0A 00 00 00 00 00 00 00"));
  }
}

TEST(SocketDataConvertorTest, AnyValueOtherThanBytesWritesAnEmptyPicture) {
  SocketDataConvertor codec;
  const auto packet = codec.DataToByte(105, {SocketValue(7)});
  ASSERT_TRUE(packet);
  EXPECT_EQ(*packet, Hex("69 00 0A 00 00 00 00 00 00 00"));
}

}  // namespace
}  // namespace tobbel
