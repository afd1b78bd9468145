/*
 * Compares the list of network interfaces with what the system reports by two other routes:
 * if_nameindex for the names and sysfs for the addresses. The expectations come from the machine
 * running the test, so no interface but loopback has to exist. The formatting of addresses is
 * tested apart from that, on fixed bytes.
 */
#include "platform/device/NetworkInterfaces.h"

#include <gtest/gtest.h>
#include <net/if.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace tobbel {
namespace {

TEST(NetworkInterfacesTest, AddressTextIsUppercaseHexWithoutSeparators) {
  struct Case {
    std::vector<unsigned char> bytes;
    std::string text;
  };
  // Only an address whose bytes are all zero becomes empty. A single non-zero byte keeps every
  // leading zero, and the length is not fixed at six bytes.
  const Case cases[] = {
      {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "001A2B3C4D5E"},
      {{0xFF, 0xEE, 0x0A, 0xB0, 0x01, 0x10}, "FFEE0AB00110"},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, ""},  // loopback
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, "000000000001"},
      {{}, ""},  // interfaces without a link address
      {{0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89}, "ABCDEF0123456789"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NetworkInterfaces::AddressText(c.bytes), c.text) << "expected " << c.text;
  }
}

// The kernel's own text of an address, "aa:bb:..", turned into the form the list uses.
std::string SysfsAddress(const std::string& name) {
  std::ifstream in("/sys/class/net/" + name + "/address");
  std::string text;
  // If the file cannot be opened the text stays empty, and so does the result.
  std::getline(in, text);
  std::string digits;
  for (char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c))) {
      digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  // all_of is also true for no digits at all, so both cases end here.
  if (std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; })) return "";
  return digits;
}

TEST(NetworkInterfacesTest, ListsEveryInterfaceOfThisMachineOnceWithItsAddress) {
  const std::vector<NetworkInterface> list = NetworkInterfaces::List();

  std::set<std::string> expected;
  if (struct if_nameindex* names = if_nameindex()) {
    // The array ends with an entry whose index is 0, and it has to be given back with
    // if_freenameindex.
    for (const struct if_nameindex* n = names; n->if_index != 0; ++n)
      expected.insert(n->if_name);
    if_freenameindex(names);
  }
  std::set<std::string> listed;
  for (const NetworkInterface& i : list) {
    // insert reports false for a name already in the set, which is how an interface listed twice
    // shows up.
    EXPECT_TRUE(listed.insert(i.name).second) << "listed twice: " << i.name;
    EXPECT_EQ(i.hardwareAddress, SysfsAddress(i.name)) << i.name;
  }
  EXPECT_EQ(listed, expected);

  // Tests talk to 127.0.0.1, so loopback exists; its all-zero address is no address.
  const auto lo =
      std::find_if(list.begin(), list.end(), [](const auto& i) { return i.name == "lo"; });
  // This has to stop the test, since the next line dereferences the iterator.
  ASSERT_NE(lo, list.end());
  EXPECT_EQ(lo->hardwareAddress, "");
}

}  // namespace
}  // namespace tobbel
