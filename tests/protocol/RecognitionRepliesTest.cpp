#include "protocol/RecognitionReplies.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "protocol/SocketDataConvertor.h"

namespace tobbel {
namespace {

// Each reply written as a record goes over the wire codec and reads back the same.
TEST(RecognitionRepliesTest, RecordsRoundTripThroughTheCodec) {
  SocketDataConvertor codec;
  const auto wire = [&codec](std::uint16_t code, const SocketValueList& values) {
    std::uint16_t read = 0;
    // A codec fault fails the test readably: an empty list reads back as nothing.
    const std::optional<SocketBytes> bytes = codec.DataToByte(code, values);
    if (!bytes) {
      ADD_FAILURE() << "reply " << code << " not encoded";
      return SocketValueList{};
    }
    std::optional<SocketValueList> back = codec.ByteToData(*bytes, read);
    if (!back) ADD_FAILURE() << "reply " << code << " not decoded";
    return back.value_or(SocketValueList{});
  };
  const BodyBox a{0.1F, 0.2F, 0.3F, 0.9F};
  const BodyBox b{0.5F, 0.1F, 0.8F, 1.0F};

  const FindReply find = FindReply::From(wire(102, FindReply{{a, b}}.Values()));
  EXPECT_EQ(find.boxes, (BodyBoxes{a, b}));

  const LockReply lock = LockReply::From(wire(104, LockReply{true, {b}}.Values()));
  EXPECT_TRUE(lock.locked);
  EXPECT_EQ(lock.boxes, BodyBoxes{b});

  const ActionReply action = ActionReply::From(
      wire(106, ActionReply{a, static_cast<std::int32_t>(ActionCode::Squat)}.Values()));
  EXPECT_EQ(action.box, a);
  EXPECT_EQ(action.Action(), ActionCode::Squat);
  EXPECT_FALSE(action.Lost());

  const RoomCheckReply room =
      RoomCheckReply::From(wire(110, RoomCheckReply{RoomProblem::TooDark}.Values()));
  EXPECT_EQ(room.problem, RoomProblem::TooDark);
}

// The service is not trusted to send whole replies: what is missing or of the wrong kind reads
// as nothing, never as a stray lock or move.
TEST(RecognitionRepliesTest, MissingAndMistypedValuesReadAsNothing) {
  EXPECT_TRUE(FindReply::From({}).boxes.empty());
  EXPECT_TRUE(FindReply::From({SocketValue(std::int32_t{3})}).boxes.empty());
  EXPECT_FALSE(LockReply::From({SocketValue(2.0F)}).locked);
  EXPECT_FALSE(LockReply::From({SocketValue(std::int32_t{2})}).locked);
  const ActionReply shortReply = ActionReply::From({SocketValue(0.5F)});
  EXPECT_EQ(shortReply.box, (BodyBox{0.5F, 0.0F, 0.0F, 0.0F}));
  EXPECT_EQ(shortReply.Action(), ActionCode::None);
  const ActionReply unknown =
      ActionReply::From({SocketValue(0.1F), SocketValue(0.1F), SocketValue(0.2F), SocketValue(0.2F),
                         SocketValue(std::int32_t{20005})});
  EXPECT_EQ(unknown.code, 20005);  // kept as sent, for the log
  EXPECT_EQ(unknown.Action(), ActionCode::None);
  // A room check from a newer service, or none at all, reads as clear.
  EXPECT_EQ(RoomCheckReply::From({}).problem, RoomProblem::Clear);
  EXPECT_EQ(RoomCheckReply::From({SocketValue(3.0F)}).problem, RoomProblem::Clear);
  EXPECT_EQ(RoomCheckReply::From({SocketValue(std::int32_t{6})}).problem, RoomProblem::Clear);
  EXPECT_EQ(RoomCheckReply::From({SocketValue(std::int32_t{-1})}).problem, RoomProblem::Clear);
  EXPECT_EQ(RoomCheckReply::From({SocketValue(std::int32_t{5})}).problem,
            RoomProblem::SeveralWaving);
}

TEST(RecognitionRepliesTest, OnlyAllFourMinusOnesMeanLost) {
  EXPECT_TRUE((ActionReply{ActionReply::kLostBox, -1}).Lost());
  EXPECT_FALSE((ActionReply{{-1.0F, -1.0F, -1.0F, 0.0F}, -1}).Lost());
  EXPECT_FALSE((ActionReply{{0.0F, 0.0F, 0.0F, 0.0F}, -1}).Lost());
}

TEST(RecognitionRepliesTest, ActionCodesAreTheWireValues) {
  struct Case {
    std::int32_t wire;
    std::optional<ActionCode> code;
  };
  for (const Case& c :
       {Case{-1, ActionCode::None}, Case{20001, ActionCode::StepTowardsPictureLeft},
        Case{20002, ActionCode::StepTowardsPictureRight}, Case{20003, ActionCode::Jump},
        Case{20004, ActionCode::Squat}, Case{0, std::nullopt}, Case{20000, std::nullopt},
        Case{20005, std::nullopt}}) {
    EXPECT_EQ(ActionCodeOf(c.wire), c.code) << "wire value " << c.wire;
  }
}

}  // namespace
}  // namespace tobbel
