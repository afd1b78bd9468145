/*
 * Gathers facts about the machine from text files below a root folder and from system calls,
 * falling back to another source or a default where a value is missing. FromMachine fills a
 * DeviceInfo through one helper per harder fact, and those helpers share the small text parsers at
 * the top. Shared keeps one such object for the whole process, and the setters add what the
 * machine's files do not tell.
 */
#include "platform/device/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace tobbel {
namespace {

// Copies until the stream ends instead of asking for the size first, because files under /proc
// report a size of 0. Nothing is returned when the file cannot be opened; an empty file gives an
// empty string.
std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The result is a view into the given text and must not outlive it.
std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto begin = text.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kSpace) - begin + 1);
}

// The value of the first "key<sep>value" line whose trimmed key matches, trimmed.
std::optional<std::string> FindValue(std::string_view text, std::string_view key, char separator) {
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Splits at the first separator, so the value may contain more of them. "MemTotal:  16318480
    // kB" gives "16318480 kB" for the key MemTotal.
    const auto at = line.find(separator);
    if (at != std::string_view::npos && Trim(line.substr(0, at)) == key) {
      return std::string(Trim(line.substr(at + 1)));
    }
  }
  return std::nullopt;
}

std::string Unquote(std::string value) {
  // The size check keeps a lone quote from being taken as both the opening and the closing one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The leading number of a text such as "16318480 kB" or "2893.204".
std::optional<double> LeadingNumber(std::string_view text) {
  text = Trim(text);
  double value = 0;
  // from_chars ignores the locale and stops at the first character that does not fit, so a unit
  // after the number does no harm.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

std::string OperatingSystemText(const std::filesystem::path& root, const utsname& system) {
  std::optional<std::string> release = ReadText(root / "etc/os-release");
  if (!release) release = ReadText(root / "usr/lib/os-release");
  std::string pretty;
  if (release) pretty = Unquote(FindValue(*release, "PRETTY_NAME", '=').value_or(""));
  const std::string kernel = std::string(system.sysname) + " " + system.release;
  return pretty.empty() ? kernel : pretty + ", " + kernel;
}

std::string ProcessorText(const std::string& cpuinfo, const utsname& system) {
  // x86 names the model; ARM kernels name the processor or the board instead.
  for (const std::string_view key : {"model name", "Processor", "cpu model", "Hardware"}) {
    // A key with an empty value counts as missing and the next one is tried; the machine's
    // architecture is the last resort.
    if (auto value = FindValue(cpuinfo, key, ':'); value && !value->empty()) return *value;
  }
  return system.machine;
}

int FrequencyMHz(const std::filesystem::path& root, const std::string& cpuinfo) {
  // The rated maximum when the kernel knows it; the momentary speed of the first core otherwise.
  if (auto khz = ReadText(root / "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")) {
    // The file counts in kHz: 3600000 gives 3600 MHz. A zero or unreadable value falls through to
    // cpuinfo.
    if (auto value = LeadingNumber(*khz); value && *value > 0) {
      return static_cast<int>(std::lround(*value / 1000.0));
    }
  }
  if (auto mhz = FindValue(cpuinfo, "cpu MHz", ':')) {
    if (auto value = LeadingNumber(*mhz); value && *value > 0) {
      return static_cast<int>(std::lround(*value));
    }
  }
  return 0;
}

int MemoryMB(const std::filesystem::path& root) {
  if (auto meminfo = ReadText(root / "proc/meminfo")) {
    if (auto total = FindValue(*meminfo, "MemTotal", ':')) {
      // Rounds down: 16318480 kB / 1024 is a little over 15936 and gives 15936.
      if (auto kb = LeadingNumber(*total)) return static_cast<int>(*kb / 1024.0);
    }
  }
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Multiplied as long long, since the byte count can exceed a 32-bit long: 4,194,304 pages of
  // 4096 bytes give 16384 MB.
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

}  // namespace

DeviceInfo& DeviceInfo::Shared() {
  // Filled once, at the first call; later calls return the same object, including whatever the
  // setters have stored in it.
  static DeviceInfo info = FromMachine();
  return info;
}

DeviceInfo DeviceInfo::FromMachine(const std::filesystem::path& root) {
  utsname system{};
  uname(&system);
  const std::string cpuinfo = ReadText(root / "proc/cpuinfo").value_or("");

  DeviceInfo info;
  info.operatingSystem_ = OperatingSystemText(root, system);
  // Trim's view points into a temporary string that lives until the end of this statement, so the
  // text is copied into model here.
  const std::string model(
      Trim(ReadText(root / "sys/devices/virtual/dmi/id/product_name").value_or("")));
  info.deviceModel_ = model.empty() ? "Unknown" : model;
  // Zero-filled and offered one byte short, so the name stays terminated even when it is cut off.
  char host[256] = {};
  info.deviceName_ = gethostname(host, sizeof host - 1) == 0 ? host : system.nodename;
  // The game runs on desktop machines here; handheld and console builds would say so.
  info.deviceType_ = "Desktop";
  info.systemMemoryMB_ = MemoryMB(root);
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  info.processorCount_ = processors > 0 ? static_cast<int>(processors) : 1;
  info.processorType_ = ProcessorText(cpuinfo, system);
  info.processorFrequencyMHz_ = FrequencyMHz(root, cpuinfo);
  return info;
}

void DeviceInfo::SetGraphicsDevice(std::string name, int memoryMB) {
  graphicsDeviceName_ = std::move(name);
  graphicsMemoryMB_ = memoryMB;
}

void DeviceInfo::SetScreenSize(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

}  // namespace tobbel
