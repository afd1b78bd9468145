#pragma once

#include <filesystem>
#include <string>

namespace tobbel {

// Facts about the machine the game runs on, for the usage log's visit record. What the files of
// the operating system tell is read once; what only the front end knows (screen, graphics
// device) and the build's version name are set by main and the window backend.
// Main thread only.
class DeviceInfo {
 public:
  // This machine's facts, read at first use.
  [[nodiscard]] static DeviceInfo& Shared();

  // Reads /etc/os-release, /proc and /sys below root (tests pass a tree of their own); the
  // kernel release, host name and processor count come from the running system.
  [[nodiscard]] static DeviceInfo FromMachine(const std::filesystem::path& root = "/");

  // Everything unknown.
  DeviceInfo() = default;

  [[nodiscard]] const std::string& OperatingSystem() const { return operatingSystem_; }
  [[nodiscard]] const std::string& DeviceModel() const { return deviceModel_; }
  [[nodiscard]] const std::string& DeviceName() const { return deviceName_; }
  // One of "Unknown", "Handheld", "Console", "Desktop".
  [[nodiscard]] const std::string& DeviceType() const { return deviceType_; }
  [[nodiscard]] int SystemMemoryMB() const { return systemMemoryMB_; }
  [[nodiscard]] int ProcessorCount() const { return processorCount_; }
  [[nodiscard]] const std::string& ProcessorType() const { return processorType_; }
  [[nodiscard]] int ProcessorFrequencyMHz() const { return processorFrequencyMHz_; }  // 0: unknown
  [[nodiscard]] int GraphicsMemoryMB() const { return graphicsMemoryMB_; }            // 0: unknown
  [[nodiscard]] const std::string& GraphicsDeviceName() const { return graphicsDeviceName_; }
  [[nodiscard]] int ScreenWidth() const { return screenWidth_; }  // 0 when headless
  [[nodiscard]] int ScreenHeight() const { return screenHeight_; }
  [[nodiscard]] const std::string& VersionName() const { return versionName_; }

  void SetGraphicsDevice(std::string name, int memoryMB);
  void SetScreenSize(int width, int height);
  void SetVersionName(std::string version) { versionName_ = std::move(version); }

 private:
  std::string operatingSystem_;
  std::string deviceModel_ = "Unknown";
  std::string deviceName_;
  std::string deviceType_ = "Unknown";
  int systemMemoryMB_ = 0;
  int processorCount_ = 0;
  std::string processorType_;
  int processorFrequencyMHz_ = 0;
  int graphicsMemoryMB_ = 0;
  std::string graphicsDeviceName_;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  std::string versionName_;
};

}  // namespace tobbel
