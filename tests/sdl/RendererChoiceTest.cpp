// The rule that picks the window's renderer from the OpenGL renderer's name and the --renderer
// flag.
#include "platform/sdl/RendererChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tobbel {
namespace {

using Mode = RendererChoice::Mode;

struct Case {
  const char* name;  // the test's own name for the case
  Mode mode;
  std::optional<std::string> gl;
  bool software;
};

class RendererChoiceRule : public ::testing::TestWithParam<Case> {};

TEST_P(RendererChoiceRule, TakesTheSoftwareRendererOnlyWhereOpenGlIsNoBetter) {
  const Case& c = GetParam();
  const RendererChoice::Choice choice = RendererChoice::Choose(c.mode, c.gl);
  EXPECT_EQ(choice.software, c.software);
  EXPECT_FALSE(choice.reason.empty());
  if (c.mode == Mode::Auto && c.gl) {
    EXPECT_NE(choice.reason.find(*c.gl), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, RendererChoiceRule,
    ::testing::Values(
        Case{"Llvmpipe", Mode::Auto, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        Case{"Softpipe", Mode::Auto, "softpipe", true},
        Case{"OldMesaSoftwareRasterizer", Mode::Auto, "Software Rasterizer", true},
        Case{"LlvmpipeInOtherCase", Mode::Auto, "LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        Case{"NoOpenGl", Mode::Auto, std::nullopt, true}, Case{"EmptyName", Mode::Auto, "", true},
        Case{"IntelCard", Mode::Auto, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        Case{"AmdCard", Mode::Auto, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)",
             false},
        Case{"NvidiaCard", Mode::Auto, "NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
        Case{"RaspberryPi", Mode::Auto, "V3D 4.2", false},
        Case{"VirtualMachineCard", Mode::Auto, "virgl (Intel(R) UHD Graphics 620)", false},
        Case{"AskedForSoftwareOnACard", Mode::Software, "Mesa Intel(R) UHD Graphics 620", true},
        Case{"AskedForGpuOnLlvmpipe", Mode::Gpu, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        Case{"AskedForGpuWithoutOpenGl", Mode::Gpu, std::nullopt, false}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(RendererChoiceFlag, ReadsTheThreeNamesAndNothingElse) {
  EXPECT_EQ(RendererChoice::Parse("auto"), Mode::Auto);
  EXPECT_EQ(RendererChoice::Parse("gpu"), Mode::Gpu);
  EXPECT_EQ(RendererChoice::Parse("software"), Mode::Software);
  for (const char* bad : {"", "GPU", "opengl", "soft", "software "})
    EXPECT_EQ(RendererChoice::Parse(bad), std::nullopt) << bad;
  for (const Mode mode : {Mode::Auto, Mode::Gpu, Mode::Software})
    EXPECT_EQ(RendererChoice::Parse(RendererChoice::Name(mode)), mode);
}

}  // namespace
}  // namespace tobbel
