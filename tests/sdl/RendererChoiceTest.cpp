// The rule that picks the window's renderer from the OpenGL renderer's name and the --renderer
// flag.
#include "platform/sdl/RendererChoice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

namespace tobbel {
namespace {

using Mode = RendererChoice::Mode;

// One row of the table: mode, device and gl go into Choose, and software is the answer expected. A
// gl of nullopt means there is no OpenGL name at all, which is a different row from an empty name.
struct Case {
  const char* name;  // the test's own name for the case
  Mode mode;
  bool device;  // a graphics device node
  std::optional<std::string> gl;
  bool software;
};

// The case's name stands for it in test listings.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class RendererChoiceRule : public ::testing::TestWithParam<Case> {};

// Runs once for each row below. A reason has to be given whichever way the choice falls.
TEST_P(RendererChoiceRule, TakesTheSoftwareRendererOnlyWhereOpenGlIsNoBetter) {
  const Case& c = GetParam();
  const RendererChoice::Choice choice = RendererChoice::Choose(c.mode, c.device, c.gl);
  EXPECT_EQ(choice.software, c.software);
  EXPECT_FALSE(choice.reason.empty());
  // Only an automatic choice with a device and a name has to quote that name. In the EmptyName row
  // find("") gives 0, so the check holds there for any reason.
  if (c.mode == Mode::Auto && c.device && c.gl) {
    EXPECT_NE(choice.reason.find(*c.gl), std::string::npos);
  }
}

// The AMD row has "LLVM" in its name and still expects the card, so matching on that word alone
// would fail, while "LLVMPIPE" shows that case must not matter. The Gpu rows expect false even
// without OpenGL or a device: an explicit mode wins over what was found. The lambda makes each
// name part of the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Names, RendererChoiceRule,
    ::testing::Values(
        Case{"Llvmpipe", Mode::Auto, true, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        Case{"Softpipe", Mode::Auto, true, "softpipe", true},
        Case{"OldMesaSoftwareRasterizer", Mode::Auto, true, "Software Rasterizer", true},
        Case{"LlvmpipeInOtherCase", Mode::Auto, true, "LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        Case{"NoOpenGl", Mode::Auto, true, std::nullopt, true},
        Case{"EmptyName", Mode::Auto, true, "", true},
        Case{"IntelCard", Mode::Auto, true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        Case{"AmdCard", Mode::Auto, true,
             "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        Case{"NvidiaCard", Mode::Auto, true, "NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
        Case{"RaspberryPi", Mode::Auto, true, "V3D 4.2", false},
        Case{"VirtualMachineCard", Mode::Auto, true, "virgl (Intel(R) UHD Graphics 620)", false},
        Case{"AskedForSoftwareOnACard", Mode::Software, true, "Mesa Intel(R) UHD Graphics 620",
             true},
        Case{"AskedForGpuOnLlvmpipe", Mode::Gpu, true, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        Case{"AskedForGpuWithoutOpenGl", Mode::Gpu, true, std::nullopt, false},
        Case{"NoGraphicsDevice", Mode::Auto, false, std::nullopt, true},
        Case{"AskedForGpuWithoutDevice", Mode::Gpu, false, std::nullopt, false}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// A folder standing for /dev: the device nodes are looked for by name.
TEST(RendererChoiceDevice, FindsDirectRenderingAndNvidiaNodesAndNothingElse) {
  namespace fs = std::filesystem;
  // The process id keeps runs at the same time apart, and the removal clears what an earlier
  // process with the same id may have left.
  const fs::path dev = fs::temp_directory_path() / ("tobbel-dev-" + std::to_string(::getpid()));
  fs::remove_all(dev);
  fs::create_directories(dev);
  EXPECT_FALSE(RendererChoice::HasGraphicsDevice(dev));
  // Neither a dri folder without a node in it nor a video node counts as a graphics device.
  fs::create_directories(dev / "dri" / "by-path");
  std::ofstream(dev / "video0") << "";
  EXPECT_FALSE(RendererChoice::HasGraphicsDevice(dev));
  std::ofstream(dev / "dri" / "renderD128") << "";
  EXPECT_TRUE(RendererChoice::HasGraphicsDevice(dev));
  // The render node goes first, so that card0 has to be enough by itself.
  fs::remove(dev / "dri" / "renderD128");
  std::ofstream(dev / "dri" / "card0") << "";
  EXPECT_TRUE(RendererChoice::HasGraphicsDevice(dev));
  // With all of dri gone, only the NVIDIA node can give the answer.
  fs::remove_all(dev / "dri");
  std::ofstream(dev / "nvidiactl") << "";
  EXPECT_TRUE(RendererChoice::HasGraphicsDevice(dev));
  fs::remove_all(dev);
}

TEST(RendererChoiceFlag, ReadsTheThreeNamesAndNothingElse) {
  EXPECT_EQ(RendererChoice::Parse("auto"), Mode::Auto);
  EXPECT_EQ(RendererChoice::Parse("gpu"), Mode::Gpu);
  EXPECT_EQ(RendererChoice::Parse("software"), Mode::Software);
  // Names match exactly: other case, a shortened word or a trailing space gives nullopt.
  for (const char* bad : {"", "GPU", "opengl", "soft", "software "})
    EXPECT_EQ(RendererChoice::Parse(bad), std::nullopt) << bad;
  for (const Mode mode : {Mode::Auto, Mode::Gpu, Mode::Software})
    EXPECT_EQ(RendererChoice::Parse(RendererChoice::Name(mode)), mode);
}

}  // namespace
}  // namespace tobbel
