/*
 * Checks the text a LogValue gives for strings, an event id, integers and floating-point numbers,
 * by walking one table of values and expected texts.
 */
#include "usagelog/LogValue.h"

#include <gtest/gtest.h>

#include <string>

#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"

namespace tobbel {
namespace {

TEST(LogValueTest, TextForms) {
  struct Case {
    LogValue value;
    const char* text;
  };
  // A std::string, so that the table covers that argument type beside the literals.
  const std::string owned = "ACTION_UP";
  // Whole floats lose their point: 3.0F gives "3", just as an integer 3 would.
  const Case cases[] = {
      {LogValue("open"), "open"},
      {LogValue(""), ""},
      {LogValue(owned), "ACTION_UP"},
      {LogValue(LOG_EVENT_ID_FOR_CORE::LOGE_LOGIN_VIDEO), "LOGE_LOGIN_VIDEO"},
      {LogValue("\xE4\xBD\xA0\xE5\xA5\xBD"), "\xE4\xBD\xA0\xE5\xA5\xBD"},  // UTF-8 left alone
      {LogValue(20003), "20003"},
      {LogValue(-1), "-1"},
      {LogValue(0), "0"},
      {LogValue(std::size_t{7}), "7"},
      {LogValue(2.5F), "2.5"},
      {LogValue(0.0F), "0"},
      {LogValue(3.0F), "3"},
      {LogValue(0.1F), "0.1"},
      {LogValue(1.0F / 3.0F), "0.33333334"},  // the shortest text that reads back as this float
      {LogValue(2.5), "2.5"},                 // doubles are logged in single precision
      {LogValue(0.1), "0.1"},
      {LogValue(-12.75F), "-12.75"},
      {LogValue(1e10F), "1e+10"},
  };
  // EXPECT rather than ASSERT: a wrong row does not hide the rows after it.
  for (const Case& c : cases)
    EXPECT_EQ(c.value.Text(), c.text);
}

}  // namespace
}  // namespace tobbel
