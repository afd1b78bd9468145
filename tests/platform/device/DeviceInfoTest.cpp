/*
 * Builds small trees of Linux system files under a temporary root, has DeviceInfo read them, and
 * compares each property with the text that was written. The kernel name, host name and processor
 * count do not come from that tree, so the tests ask the running system for the expected values.
 * The later tests leave files out or blank to show which source is tried next and what is reported
 * when none is left.
 */
#include "platform/device/DeviceInfo.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tobbel {
namespace {

namespace fs = std::filesystem;

// A made-up machine: the files DeviceInfo reads, below a temporary root.
class DeviceInfoTest : public ::testing::Test {
 protected:
  // Process id and test name keep test processes running side by side out of each other's tree.
  // The removal clears what an aborted run with the same id may have left.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("tobbel-device-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& relative, const std::string& text) {
    const fs::path path = root_ / relative;
    // An ofstream does not create directories, so without this the write would fail silently.
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(path) << text;
  }
  static std::string Kernel() {
    utsname system{};
    uname(&system);
    return std::string(system.sysname) + " " + system.release;
  }

  fs::path root_;
};

// The second processor has a different model and speed, so a reader that took the last entry
// instead of the first would be noticed.
constexpr const char* kX86Cpuinfo =
    "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5-8250U CPU @ "
    "1.60GHz\ncpu MHz\t\t: 2893.604\n\nprocessor\t: 1\nmodel name\t: other\ncpu MHz\t\t: 800.0\n";

TEST_F(DeviceInfoTest, ReadsTheMachineFiles) {
  Write("etc/os-release",
        "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  Write("proc/cpuinfo", kX86Cpuinfo);
  Write("proc/meminfo", "MemTotal:       16318480 kB\nMemFree:         1000 kB\n");
  Write("sys/devices/virtual/dmi/id/product_name", "ThinkPad X1 Carbon\n");
  // This file holds kHz: 3400000 becomes 3400 MHz and wins over the 2893.604 in cpuinfo.
  Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3400000\n");

  const DeviceInfo info = DeviceInfo::FromMachine(root_);
  EXPECT_EQ(info.OperatingSystem(), "Debian GNU/Linux 12 (bookworm), " + Kernel());
  EXPECT_EQ(info.DeviceModel(), "ThinkPad X1 Carbon");
  EXPECT_EQ(info.DeviceType(), "Desktop");
  // 16318480 kB divided by 1024 is just over 15936, and the fraction is dropped.
  EXPECT_EQ(info.SystemMemoryMB(), 15936);
  EXPECT_EQ(info.ProcessorType(), "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz");
  EXPECT_EQ(info.ProcessorFrequencyMHz(), 3400);  // the rated maximum, not the momentary speed
  EXPECT_EQ(info.ProcessorCount(), static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
  char host[256] = {};
  // The last byte stays zero, so the name is terminated even if it is cut.
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(info.DeviceName(), host);
  // Known only to the front end and the build.
  EXPECT_EQ(info.GraphicsDeviceName(), "");
  EXPECT_EQ(info.GraphicsMemoryMB(), 0);
  EXPECT_EQ(info.ScreenWidth(), 0);
  EXPECT_EQ(info.ScreenHeight(), 0);
  EXPECT_EQ(info.VersionName(), "");
}

TEST_F(DeviceInfoTest, FallsBackWhenFilesAreMissingOrEmpty) {
  // This is the second place looked in, and single quotes are stripped like double ones.
  Write("usr/lib/os-release", "PRETTY_NAME='Alpine Linux v3.19'\n");
  Write("proc/cpuinfo", kX86Cpuinfo);
  // A file of nothing but white space counts as having no model.
  Write("sys/devices/virtual/dmi/id/product_name", "  \n");

  const DeviceInfo info = DeviceInfo::FromMachine(root_);
  EXPECT_EQ(info.OperatingSystem(), "Alpine Linux v3.19, " + Kernel());
  EXPECT_EQ(info.DeviceModel(), "Unknown");
  EXPECT_EQ(info.ProcessorFrequencyMHz(), 2894);  // first core's speed, rounded
  EXPECT_GT(info.SystemMemoryMB(), 0);            // from the running system instead
}

TEST_F(DeviceInfoTest, BareMachineGivesKernelUnknownModelAndNoFrequency) {
  // With no "model name" line the "Hardware" line names the processor, and BogoMIPS is not taken
  // for a frequency.
  Write("proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 48.00\nHardware\t: Rockchip RK3399\n");
  const DeviceInfo info = DeviceInfo::FromMachine(root_);
  EXPECT_EQ(info.OperatingSystem(), Kernel());
  EXPECT_EQ(info.DeviceModel(), "Unknown");
  EXPECT_EQ(info.ProcessorType(), "Rockchip RK3399");
  EXPECT_EQ(info.ProcessorFrequencyMHz(), 0);
}

}  // namespace
}  // namespace tobbel
