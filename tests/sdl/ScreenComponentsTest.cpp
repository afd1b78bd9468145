/*
 * Checks that screen components can be made by name, take their settings from key and value data,
 * and refuse bad data without changing. The registry hands out a general component, so the tests
 * cast it to the concrete type before reading it back. RawImage is also tested directly for its
 * pixel buffer and version counter.
 */
#include "platform/scene/ScreenComponents.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Image.h"
#include "platform/scene/RawImage.h"
#include "platform/scene/Toggle.h"

namespace tobbel {
namespace {

TEST(ScreenComponents, RegisteredUnderTheirNamesAndConfigured) {
  ComponentRegistry registry;
  ScreenComponents::Register(registry);
  // Registering twice must do no harm.
  ScreenComponents::Register(registry);
  for (const char* name : {"Camera", "Canvas", "Image", "RawImage", "Toggle"}) {
    EXPECT_TRUE(registry.Has(name)) << name;
  }
  auto image = registry.Create("Image");
  image->Configure({{"sprite", "UI/btn_go"},
                    {"color", {1, 0.5, 0, 0.25}},
                    {"preserveAspect", true},
                    {"enabled", false}});
  const auto* i = dynamic_cast<Image*>(image.get());
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->Sprite(), "UI/btn_go");
  EXPECT_EQ(i->GetColor(), (Image::Color{1.0F, 0.5F, 0.0F, 0.25F}));
  EXPECT_TRUE(i->PreserveAspect());
  EXPECT_FALSE(i->Enabled());

  auto toggle = registry.Create("Toggle");
  toggle->Configure({{"isOn", true}, {"graphic", "Background/Checkmark"}});
  const auto* t = dynamic_cast<Toggle*>(toggle.get());
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsOn());
  EXPECT_EQ(t->Graphic(), "Background/Checkmark");
}

TEST(ScreenComponents, BadColourLeavesTheImageAsItWas) {
  Image image;
  image.SetSprite("a");
  // The sprite here is valid and comes with a bad colour; it must stay "a", so nothing may be
  // stored before everything is read.
  EXPECT_THROW(image.Configure({{"sprite", "b"}, {"color", "red"}}), std::invalid_argument);
  EXPECT_EQ(image.Sprite(), "a");
  RawImage raw;
  EXPECT_THROW(raw.Configure({{"texture", "b"}, {"color", {1}}}), std::invalid_argument);
  EXPECT_EQ(raw.Texture(), "");
}

TEST(RawImage, PixelsMustMatchTheirSizeAndBumpTheVersion) {
  RawImage raw;
  RawImage other;
  EXPECT_NE(raw.Id(), other.Id());
  EXPECT_FALSE(raw.HasPixels());
  // Four bytes per pixel: 2 x 2 x 4 = 16.
  raw.SetPixels(2, 2, std::vector<std::uint8_t>(16, 7));
  EXPECT_TRUE(raw.HasPixels());
  EXPECT_EQ(raw.PixelsVersion(), 1U);
  struct Bad {
    int width;
    int height;
    std::size_t bytes;
  };
  // One byte short, a negative width, a single zero side, and 16 bytes where 3 x 1 needs 12. Each
  // must throw and leave size and version alone.
  for (const Bad& bad : {Bad{2, 2, 15}, Bad{-1, 2, 0}, Bad{0, 2, 0}, Bad{3, 1, 16}}) {
    EXPECT_THROW(raw.SetPixels(bad.width, bad.height, std::vector<std::uint8_t>(bad.bytes)),
                 std::invalid_argument)
        << bad.width << "x" << bad.height;
  }
  EXPECT_EQ(raw.PixelWidth(), 2);
  EXPECT_EQ(raw.PixelsVersion(), 1U);
  // Zero by zero with no bytes is the accepted way to clear the pixels, and counts as a change.
  raw.SetPixels(0, 0, {});
  EXPECT_FALSE(raw.HasPixels());
  EXPECT_EQ(raw.PixelsVersion(), 2U);
}

}  // namespace
}  // namespace tobbel
