// The command line of tobbel-server: defaults, values, and the mistakes it stops at.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ServerOptions.h"
#include "support/CaseName.h"

namespace tobbel::server {
namespace {

TEST(ServerOptions, DefaultsAreTheGamesPortsOnThisComputer) {
  // The list holds the arguments alone, without the program's name, so an empty list is a command
  // line with no flags.
  const ServerOptions o = ServerOptions::Parse({});
  EXPECT_EQ(o.listen, "127.0.0.1");
  EXPECT_EQ(o.port, 25608);
  EXPECT_EQ(o.updateInfoPort, 19032);
  EXPECT_FALSE(o.requirePassword);
  EXPECT_EQ(o.command, ServerOptions::Command::kServe);
}

TEST(ServerOptions, TakesEveryFlag) {
  // A value may follow its flag as the next word or after an equals sign, as --port=8080 does.
  // --require-password takes no value: --rate-limit right after it must still be read as a flag of
  // its own.
  const ServerOptions o = ServerOptions::Parse(
      {"--listen", "0.0.0.0", "--port=8080", "--data-dir", "/tmp/x", "--database",
       "postgresql://u@h/d", "--recognition", "10.0.0.5", "--min-version", "1.0",
       "--latest-version", "1.2", "--require-password", "--rate-limit", "30"});
  EXPECT_EQ(o.listen, "0.0.0.0");
  EXPECT_EQ(o.port, 8080);
  EXPECT_EQ(o.DataDir(), "/tmp/x");
  EXPECT_EQ(o.database, "postgresql://u@h/d");
  EXPECT_EQ(o.recognition, "10.0.0.5");
  EXPECT_EQ(o.minVersion, "1.0");
  EXPECT_EQ(o.latestVersion, "1.2");
  EXPECT_TRUE(o.requirePassword);
  EXPECT_DOUBLE_EQ(o.rateLimit, 30);
}

TEST(ServerOptions, SetPasswordIsACommand) {
  // The command is a bare word ahead of the flags, and the flags after it are parsed as usual.
  EXPECT_EQ(ServerOptions::Parse({"set-password", "--data-dir", "/tmp/x"}).command,
            ServerOptions::Command::kSetPassword);
}

class BadCommandLines : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadCommandLines, AreRefusedWithAReason) {
  // Parse must throw std::invalid_argument itself; another exception type fails the case as well.
  EXPECT_THROW((void)ServerOptions::Parse(GetParam()), std::invalid_argument);
}

// Each vector is one whole command line. A lone --port lacks its value, 70000 is above the highest
// port 65535, 80x has a letter after its digits, and --tls-cert comes without a key. Host names
// and IPv6 addresses are refused where an address is wanted.
INSTANTIATE_TEST_SUITE_P(Table, BadCommandLines,
                         ::testing::Values(std::vector<std::string>{"--port"},
                                           std::vector<std::string>{"--port", "0"},
                                           std::vector<std::string>{"--port", "70000"},
                                           std::vector<std::string>{"--port", "80x"},
                                           std::vector<std::string>{"--listen", "my-host"},
                                           std::vector<std::string>{"--recognition", "::1"},
                                           std::vector<std::string>{"--min-version", "new"},
                                           std::vector<std::string>{"--tls-cert", "c.pem"},
                                           std::vector<std::string>{"--rate-limit", "-1"},
                                           std::vector<std::string>{"--listen", "::1"},
                                           std::vector<std::string>{"--what"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& param) {
                           // GoogleTest wants unique case names made of letters, digits and
                           // underscores, but these words hold dashes, dots and colons. All words
                           // of a case are joined, so that the several --port cases differ, and
                           // CaseName gets the whole line.
                           std::string line;
                           for (const std::string& word : param.param)
                             line += word + " ";
                           return test::CaseName(line);
                         });

}  // namespace
}  // namespace tobbel::server
