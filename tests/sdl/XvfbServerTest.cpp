// The tests' virtual displays: programs started side by side each get one of their own.
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tobbel::test {
namespace {

TEST(XvfbServerTest, DisplaysStartedTogetherAreEachTheirOwn) {
  constexpr int kServers = 4;
  std::vector<std::unique_ptr<XvfbServer>> servers(kServers);
  std::vector<std::string> errors(kServers);
  {
    std::vector<std::jthread> starting;
    for (int i = 0; i < kServers; ++i)
      starting.emplace_back([&, i] { servers[i] = XvfbServer::Start(errors[i]); });
  }
  std::set<std::string> displays;
  for (int i = 0; i < kServers; ++i) {
    ASSERT_NE(servers[i], nullptr) << errors[i];
    const std::string& display = servers[i]->Display();
    ASSERT_EQ(display.front(), ':');
    displays.insert(display);
    // The display's lock file is there while its server runs.
    std::ifstream lock("/tmp/.X" + display.substr(1) + "-lock");
    EXPECT_TRUE(lock.good()) << display;
  }
  EXPECT_EQ(displays.size(), static_cast<std::size_t>(kServers)) << "a display given twice";
  const std::string first = servers[0]->Display();
  servers[0].reset();
  EXPECT_FALSE(std::ifstream("/tmp/.X" + first.substr(1) + "-lock").good())
      << "the server of " << first << " outlived its owner";
}

}  // namespace
}  // namespace tobbel::test
