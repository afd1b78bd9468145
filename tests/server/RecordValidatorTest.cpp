// What the usage-log endpoint takes as a record, and what it refuses with which status.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "RecordValidator.h"

namespace tobbel::server {
namespace {

TEST(RecordValidator, TakesTheGamesEventRecordWithItsMembersInOrder) {
  // The two raw literals join into one line of JSON with no break between them. Of its eight
  // members, module, info and userId are empty, so empty values are accepted.
  const std::string body =
      R"({"log_type":"event","eventId":"LOGE_START","module":"","info":"","mac":"0A1B2C3D4E5F",)"
      R"("timestamp":"63900000000","time":"2026-12-25 10:00:00","userId":""})";
  const auto checked = RecordValidator::Check(body);
  // The ASSERT must come before std::get, which throws std::bad_variant_access when the variant
  // holds a Refusal.
  ASSERT_TRUE(std::holds_alternative<Record>(checked));
  const Record& record = std::get<Record>(checked);
  ASSERT_EQ(record.members.size(), 8U);
  EXPECT_EQ(record.members.front().first, "log_type");
  EXPECT_EQ(record.members.back().first, "userId");
  EXPECT_EQ(record.Member("eventId"), "LOGE_START");
  // A missing member reads as an empty string, just as a present but empty one does, so Member()
  // alone can't tell the two apart.
  EXPECT_EQ(record.Member("absent"), "");
  EXPECT_EQ(record.body, body) << "the stored body reads as the game wrote it";
}

TEST(RecordValidator, TakesChineseText) {
  const auto checked = RecordValidator::Check(R"({"deviceName":"客厅的电视"})");
  ASSERT_TRUE(std::holds_alternative<Record>(checked));
  EXPECT_EQ(std::get<Record>(checked).Member("deviceName"), "客厅的电视");
}

struct RefusedCase {
  const char* name;
  std::string body;
  int status;
};

// GoogleTest finds this by argument-dependent lookup and prints the short name for a failing case,
// not the fields of the struct, whose body can be over 64 KB long.
void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedRecords : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedRecords, AreRefusedWithAClearStatus) {
  const auto checked = RecordValidator::Check(GetParam().body);
  ASSERT_TRUE(std::holds_alternative<RecordValidator::Refusal>(checked));
  const auto& refusal = std::get<RecordValidator::Refusal>(checked);
  EXPECT_EQ(refusal.status, GetParam().status);
  EXPECT_FALSE(refusal.reason.empty());
}

// A body that is JSON but not one flat, non-empty object of strings gets 400, as does one that
// can't be parsed. NotUtf8 uses an ordinary literal because a raw one would keep \xff as four
// characters. Over64KB has 9 bytes before the filler and 2 after it, so it is 11 bytes past
// kMaxBytes and gets 413.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedRecords,
    ::testing::Values(
        RefusedCase{"Empty", "", 400}, RefusedCase{"NotJson", "log_type=event", 400},
        RefusedCase{"CutShort", R"({"log_type":"ev)", 400},
        RefusedCase{"Array", R"(["log_type","event"])", 400},
        RefusedCase{"String", R"("event")", 400}, RefusedCase{"Null", "null", 400},
        RefusedCase{"EmptyObject", "{}", 400},
        RefusedCase{"NumberMember", R"({"log_type":"event","level":3})", 400},
        RefusedCase{"NullMember", R"({"log_type":null})", 400},
        RefusedCase{"BoolMember", R"({"log_type":true})", 400},
        RefusedCase{"NestedObject", R"({"log_type":{"a":"b"}})", 400},
        RefusedCase{"NestedArray", R"({"log_type":["a"]})", 400},
        RefusedCase{"TwoObjects", R"({"a":"b"}{"c":"d"})", 400},
        RefusedCase{"NotUtf8", std::string("{\"a\":\"\xff\xfe\"}"), 400},
        RefusedCase{"Over64KB",
                    R"({"info":")" + std::string(RecordValidator::kMaxBytes, 'x') + R"("})", 413}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RecordValidator, TakesARecordOfExactly64KB) {
  const std::string head = R"({"info":")";
  // The head takes 9 bytes and the closing quote and brace take 2, so the filler is kMaxBytes - 11
  // and the body lands exactly on the limit, which is still accepted.
  const std::string body =
      head + std::string(RecordValidator::kMaxBytes - head.size() - 2, 'x') + "\"}";
  ASSERT_EQ(body.size(), RecordValidator::kMaxBytes);
  EXPECT_TRUE(std::holds_alternative<Record>(RecordValidator::Check(body)));
}

}  // namespace
}  // namespace tobbel::server
