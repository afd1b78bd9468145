/*
 * Checks the two questions LoopbackHost answers: whether a bare host means this computer, and
 * whether the host inside a URL does.
 */
#include "platform/services/LoopbackHost.h"

#include <gtest/gtest.h>

#include <string>

namespace tobbel {
namespace {

// In the OfUrl test the host field holds a whole URL.
struct HostCase {
  std::string host;
  bool loopback;
};

TEST(LoopbackHostTest, TellsThisComputerFromOthers) {
  const HostCase cases[] = {
      {"127.0.0.1", true},
      {"127.33.8.1", true},
      {"127.255.255.254", true},
      {"localhost", true},
      {"LocalHost", true},
      {"localhost.", true},
      {"game.localhost", true},
      {"::1", true},
      {"[::1]", true},
      {"128.0.0.1", false},
      {"10.0.0.1", false},
      {"126.255.255.255", false},
      {"127.0.0", false},
      {"localhost.example", false},
      {"notlocalhost", false},
      {"tobbel.example.org", false},
      {"::2", false},
      {"", false},
  };
  for (const HostCase& c : cases)
    EXPECT_EQ(LoopbackHost::Is(c.host), c.loopback) << c.host;
}

// A loopback address counts just in the host position, not in the path or as the start of a longer
// name.
TEST(LoopbackHostTest, TakesTheHostOutOfAUrl) {
  const HostCase cases[] = {
      {"http://127.0.0.1:25608/logServer/log/ai/IPV?currVersion=0.1.0", true},
      {"http://localhost/x", true},
      {"http://[::1]:8080/x", true},
      {"http://user@127.9.9.9/x", true},
      {"http://tobbel.example.org/127.0.0.1", false},
      {"http://127.0.0.1.example.org/x", false},
      {"notaprotocol://nowhere", false},
      {"", false},
  };
  for (const HostCase& c : cases)
    EXPECT_EQ(LoopbackHost::OfUrl(c.host), c.loopback) << c.host;
}

}  // namespace
}  // namespace tobbel
