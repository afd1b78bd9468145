// The small guards of the page and the record endpoint: the rate limit, the sessions, the
// password's hash and the loopback rule.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "LoopbackAddress.h"
#include "PasswordHash.h"
#include "RateLimiter.h"
#include "SessionBook.h"
#include "support/CaseName.h"

namespace tobbel::server {
namespace {

using namespace std::chrono_literals;

TEST(RateLimiter, BitesPastTheBucketAndSaysSoOnce) {
  std::vector<std::string> bites;
  // The limiter's callback writes to bites by reference, so bites is declared first and outlives
  // it.
  RateLimiter limiter(60, [&](const std::string& a) { bites.push_back(a); });
  // A fixed time passed to the calls stands in for the clock, so the refill after a second is
  // tested without waiting.
  const auto t0 = RateLimiter::Clock::time_point{} + 1h;
  for (int i = 0; i < 60; ++i)
    ASSERT_TRUE(limiter.Take("10.0.0.1", t0)) << i;
  EXPECT_FALSE(limiter.Take("10.0.0.1", t0));
  EXPECT_FALSE(limiter.Take("10.0.0.1", t0));
  EXPECT_EQ(bites, std::vector<std::string>{"10.0.0.1"}) << "one log line per bite";
  EXPECT_TRUE(limiter.Take("10.0.0.2", t0)) << "each address has its own bucket";
  // A limit of 60 refills at one per second, so after 1 s exactly one call passes and the next is
  // refused.
  EXPECT_TRUE(limiter.Take("10.0.0.1", t0 + 1s)) << "one a second comes back";
  EXPECT_FALSE(limiter.Take("10.0.0.1", t0 + 1s));
  EXPECT_EQ(bites.size(), 2U) << "a new bite after being served again";
}

TEST(RateLimiter, ZeroMeansNoLimit) {
  // With no refusals there is nothing to report, so the callback can be null here.
  RateLimiter limiter(0, nullptr);
  for (int i = 0; i < 10000; ++i)
    ASSERT_TRUE(limiter.Take("10.0.0.1"));
}

TEST(SessionBook, TokensAreRandomAndExpire) {
  SessionBook book;
  const auto t0 = SessionBook::Clock::time_point{} + 1h;
  const std::string a = book.Open(t0);
  const std::string b = book.Open(t0);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.size(), 64U);
  EXPECT_TRUE(book.Valid(a, t0 + 1h));
  // The end is exclusive: a session is already over when exactly kLifetime has passed.
  EXPECT_FALSE(book.Valid(a, t0 + SessionBook::kLifetime));
  EXPECT_FALSE(book.Valid("guess", t0));
  book.Close(b);
  // Checked at the opening time, when b has not expired, so only Close can have ended it.
  EXPECT_FALSE(book.Valid(b, t0));
}

TEST(SessionBook, FindsItsCookieAmongOthers) {
  EXPECT_EQ(SessionBook::TokenOf("a=1; tobbel_session=abc; b=2"), "abc");
  EXPECT_EQ(SessionBook::TokenOf("tobbel_session=xyz"), "xyz");
  // The cookie's name must match as a whole; here it is just the tail of a longer name.
  EXPECT_FALSE(SessionBook::TokenOf("other_tobbel_session=abc"));
  EXPECT_FALSE(SessionBook::TokenOf(""));
}

TEST(PasswordHash, IsArgon2idWithASaltAndMatchesOnlyItsPassword) {
  const std::string hash = PasswordHash::Make("correct horse");
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0U) << hash;
  EXPECT_EQ(hash.find("correct horse"), std::string::npos);
  EXPECT_NE(hash, PasswordHash::Make("correct horse")) << "a fresh salt each time";
  // Matches is given no salt, since the hash text carries its own. That is why two different
  // hashes of one password can both match it.
  EXPECT_TRUE(PasswordHash::Matches(hash, "correct horse"));
  EXPECT_FALSE(PasswordHash::Matches(hash, "correct horsE"));
  EXPECT_FALSE(PasswordHash::Matches(hash, ""));
  // A malformed hash counts as a mismatch and does not throw.
  EXPECT_FALSE(PasswordHash::Matches("not a hash", "correct horse"));
}

struct AddressCase {
  const char* address;
  bool loopback;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AddressCase. Without it, failures would show the struct's raw bytes.
void PrintTo(const AddressCase& c, std::ostream* os) {
  *os << c.address;
}

class LoopbackAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(LoopbackAddresses, AreOnlyThisComputers) {
  EXPECT_EQ(IsLoopback(GetParam().address), GetParam().loopback) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoopbackAddresses,
    ::testing::Values(AddressCase{"127.0.0.1", true}, AddressCase{"127.25.1.2", true},
                      AddressCase{"::1", true}, AddressCase{"::ffff:127.0.0.1", true},
                      AddressCase{"0.0.0.0", false}, AddressCase{"192.168.1.10", false},
                      AddressCase{"128.0.0.1", false}, AddressCase{"::", false},
                      AddressCase{"::ffff:10.0.0.1", false}, AddressCase{"localhost", false},
                      AddressCase{"", false}),
    [](const ::testing::TestParamInfo<AddressCase>& param) {
      // GoogleTest allows only letters, digits and underscores in a test's name and no empty one,
      // so the empty address needs a name of its own.
      const std::string address = param.param.address;
      return address.empty() ? std::string("no_address") : test::CaseName("at " + address);
    });

TEST(LoopbackHost, AcceptsLoopbackNamesWithOrWithoutAPort) {
  EXPECT_TRUE(IsLoopbackHost("127.0.0.1:25608"));
  EXPECT_TRUE(IsLoopbackHost("localhost"));
  EXPECT_TRUE(IsLoopbackHost("[::1]:25608"));
  EXPECT_FALSE(IsLoopbackHost("evil.example:25608"));
  EXPECT_FALSE(IsLoopbackHost("192.168.1.2"));
  EXPECT_FALSE(IsLoopbackHost(""));
}

}  // namespace
}  // namespace tobbel::server
