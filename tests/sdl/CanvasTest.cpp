/*
 * Checks the two calculations behind the layout: fitting the reference resolution into a window,
 * and placing a LayoutRect inside its parent from anchors, pivot, position and size. Both are
 * tables of inputs with results worked out by hand. The last test covers the settings, where a bad
 * resolution throws and the previous one stays.
 */
#include "platform/scene/Canvas.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tobbel {
namespace {

TEST(Canvas, FitScalesTheWholeReferenceIntoTheWindow) {
  struct Case {
    int width;
    int height;
    float scale;
    float canvasW;
    float canvasH;
  };
  // The scale is the smaller of width / 1920 and height / 1080, and the canvas size is the window
  // divided by it. For 1000 x 1000 that is the smaller of 0.52 and 0.93, giving a canvas of 1920 x
  // 1920.
  const Case cases[] = {
      {1920, 1080, 1.0F, 1920, 1080},
      {1280, 720, 2.0F / 3.0F, 1920, 1080},
      // Narrower than 16:9: the width decides, the canvas grows taller.
      {1000, 1000, 1000.0F / 1920.0F, 1920, 1920},
      // Wider: the height decides, the canvas grows wider.
      {2560, 1080, 1.0F, 2560, 1080},
  };
  const Canvas canvas;
  for (const Case& c : cases) {
    const Canvas::Fit fit = canvas.FitTo(c.width, c.height);
    EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.width << "x" << c.height;
    EXPECT_NEAR(fit.size.x, c.canvasW, 1e-2) << c.width << "x" << c.height;
    EXPECT_NEAR(fit.size.y, c.canvasH, 1e-2) << c.width << "x" << c.height;
  }
}

TEST(Canvas, PlaceFollowsAnchorsPivotPositionAndSize) {
  // The parent: 400 x 200 around its own pivot at its centre.
  const Canvas::Rect parent{{-200, -100}, {200, 100}};
  struct Case {
    const char* name;
    Canvas::Vec2 anchorMin;
    Canvas::Vec2 anchorMax;
    Canvas::Vec2 pivot;
    Canvas::Vec2 position;
    Canvas::Vec2 size;
    Canvas::Vec2 expectedPivot;
    Canvas::Rect expectedRect;
  };
  // The pivot is given in the parent's space, the rect relative to that pivot. Top-left row: the
  // anchor is the corner (-200, 100), moved by (10, -5) to (-190, 95), and the 50 x 20 rect
  // extends right and down from there. When the anchors differ, the size is added to the span
  // between them: inset row, 400 - 40 = 360 wide and 200 - 40 = 160 high, so 180 and 80 to each
  // side.
  const Case cases[] = {
      {"centred, sized",
       {0.5F, 0.5F},
       {0.5F, 0.5F},
       {0.5F, 0.5F},
       {0, 0},
       {50, 20},
       {0, 0},
       {{-25, -10}, {25, 10}}},
      {"top-left corner, pivot top-left, moved in",
       {0, 1},
       {0, 1},
       {0, 1},
       {10, -5},
       {50, 20},
       {-190, 95},
       {{0, -20}, {50, 0}}},
      {"bottom-right, pivot centre",
       {1, 0},
       {1, 0},
       {0.5F, 0.5F},
       {0, 0},
       {40, 40},
       {200, -100},
       {{-20, -20}, {20, 20}}},
      {"stretched over the parent",
       {0, 0},
       {1, 1},
       {0.5F, 0.5F},
       {0, 0},
       {0, 0},
       {0, 0},
       {{-200, -100}, {200, 100}}},
      {"stretched, inset 20 on each side",
       {0, 0},
       {1, 1},
       {0.5F, 0.5F},
       {0, 0},
       {-40, -40},
       {0, 0},
       {{-180, -80}, {180, 80}}},
      {"stretched across the top, 30 high",
       {0, 1},
       {1, 1},
       {0.5F, 1},
       {0, 0},
       {0, 30},
       {0, 100},
       {{-200, -30}, {200, 0}}},
  };
  for (const Case& c : cases) {
    LayoutRect rect;
    rect.SetAnchorMin(c.anchorMin);
    rect.SetAnchorMax(c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetAnchoredPosition(c.position);
    rect.SetSize(c.size);
    const Canvas::Placement placement = Canvas::Place(parent, rect);
    EXPECT_EQ(placement.pivot, c.expectedPivot) << c.name;
    EXPECT_EQ(placement.rect, c.expectedRect) << c.name;
  }
}

TEST(Canvas, PlaceIsRelativeToAParentRectOffItsPivot) {
  // A parent whose pivot is its bottom-left corner.
  const Canvas::Rect parent{{0, 0}, {100, 50}};
  // Anchors and pivot keep their defaults, which centre the rect: the result is the middle of the
  // parent's rect, (50, 25), and not the parent's pivot at the origin.
  LayoutRect rect;
  rect.SetSize({10, 10});
  const Canvas::Placement placement = Canvas::Place(parent, rect);
  EXPECT_EQ(placement.pivot, (Canvas::Vec2{50, 25}));
}

TEST(Canvas, ReferenceResolutionMustBePositive) {
  Canvas canvas;
  // A valid value that differs from the default 1920 x 1080, so the checks below can tell "kept"
  // from "reset".
  canvas.Configure({{"referenceResolution", {1280, 720}}});
  EXPECT_EQ(canvas.ReferenceResolution(), (Canvas::Vec2{1280, 720}));
  // A zero side, a missing side and a string in place of the pair.
  for (const nlohmann::json& bad : {nlohmann::json{{"referenceResolution", {0, 720}}},
                                    nlohmann::json{{"referenceResolution", {1280}}},
                                    nlohmann::json{{"referenceResolution", "1280x720"}}}) {
    EXPECT_THROW(canvas.Configure(bad), std::invalid_argument) << bad.dump();
    EXPECT_EQ(canvas.ReferenceResolution(), (Canvas::Vec2{1280, 720})) << bad.dump();
  }
  EXPECT_THROW(canvas.SetReferenceResolution({100, -1}), std::invalid_argument);
}

}  // namespace
}  // namespace tobbel
