/*
 * Enters the screen component classes in the caller's registry, each under a string equal to its
 * class name; renaming a class leaves its string as it was.
 */
#include "platform/ScreenComponents.h"

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/CanvasFigure.h"
#include "platform/Image.h"
#include "platform/RawImage.h"
#include "platform/Toggle.h"

namespace tobbel {

void ScreenComponents::Register(ComponentRegistry& registry) {
  registry.Register<Camera>("Camera");
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasFigure>("CanvasFigure");
  registry.Register<Image>("Image");
  registry.Register<RawImage>("RawImage");
  registry.Register<Toggle>("Toggle");
}

}  // namespace tobbel
