// The progress page and its data at a school's scale: in pages of a bounded size, and a bounded
// memory however many devices and records there are.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "BulkStore.h"
#include "ServerProcess.h"

namespace tobbel::test {
namespace {

namespace fs = std::filesystem;

long PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

TEST(PagedPage, ManyDevicesAndAHeavyOneComeInPagesOfBoundedSize) {
  const fs::path dir = fs::temp_directory_path() / ("tobbel-paged-" + std::to_string(getpid()));
  fs::remove_all(dir);
  // 2,001 devices: 2,000 of 20 records and one of 200,000 over 250 days.
  const long long heavy = BulkStore::Fill(dir.string(), 2000, 20, 200000, 250);
  ServerProcess server({"--data-dir", dir.string()}, {}, "127.25.5.1");
  ASSERT_TRUE(server.Started());
  auto client = server.Client();
  const long before = PeakKb(server.Process().Pid());

  struct Case {
    std::string path;
    std::size_t links;  // device links on the page
    const char* holds;
  };
  const std::string device = "/?device=" + std::to_string(heavy);
  for (const Case& c :
       {Case{"/", 50, "下一页"}, Case{"/?page=2", 50, "上一页"},
        Case{"/?page=41", 1, "第 41 页，共 41 页"}, Case{"/?page=999", 1, "第 41 页，共 41 页"},
        Case{device, 0, "只列出最近 100 天（共 250 天）"}}) {
    const auto page = client.Get(c.path);
    ASSERT_TRUE(page) << c.path;
    ASSERT_EQ(page->status, 200) << c.path;
    EXPECT_LT(page->body.size(), 100U * 1024U) << c.path;
    EXPECT_EQ(Count(page->body, "href=\"/?device="), c.links) << c.path;
    EXPECT_NE(page->body.find(c.holds), std::string::npos) << c.path;
  }

  const auto list = client.Get("/api/devices?page=2");
  ASSERT_TRUE(list);
  const auto devices = nlohmann::json::parse(list->body);
  ASSERT_EQ(devices.size(), 100U);
  EXPECT_EQ(devices[0]["id"], 101);
  EXPECT_EQ(list->get_header_value("X-Total-Count"), "2001");
  EXPECT_EQ(list->get_header_value("Link"), "</api/devices?page=3>; rel=\"next\"");
  for (const auto& [page, first] : {std::pair{1, "2026-05-"}, std::pair{3, "2026-01-01"}}) {
    const auto days =
        client.Get("/api/devices/" + std::to_string(heavy) + "/days?page=" + std::to_string(page));
    ASSERT_TRUE(days);
    const auto json = nlohmann::json::parse(days->body);
    EXPECT_EQ(json["pages"], 3);
    EXPECT_LE(json["days"].size(), 100U);
    EXPECT_EQ(json["days"][0]["date"].get<std::string>().rfind(first, 0), 0U)
        << page << ": " << json["days"][0]["date"];
  }

  // Eight parents at once on the heavy device.
  std::vector<std::thread> parents;
  std::atomic<int> shown{0};
  for (int i = 0; i < 8; ++i)
    parents.emplace_back([&] {
      auto own = server.Client();
      const auto page = own.Get(device);
      if (page && page->status == 200) ++shown;
    });
  for (auto& parent : parents)
    parent.join();
  EXPECT_EQ(shown, 8);
#ifdef TOBBEL_SANITIZED_BUILD
  // A sanitizer's allocator holds freed memory in a quarantine of up to 256 MB of its own.
  constexpr long kBoundKb = 512 * 1024;
#else
  constexpr long kBoundKb = 64 * 1024;
#endif
  EXPECT_LT(PeakKb(server.Process().Pid()) - before, kBoundKb) << "kB more at the peak";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tobbel::test
