/*
 * Binds the screen component classes to the names the registry knows them by. The strings are
 * lookup keys apart from the C++ names, so renaming a class leaves its key as it is until the
 * string here changes too.
 */
#include "platform/scene/ScreenComponents.h"

#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/CanvasFigure.h"
#include "platform/scene/Image.h"
#include "platform/scene/PointerTarget.h"
#include "platform/scene/RawImage.h"
#include "platform/scene/RectMask.h"
#include "platform/scene/Toggle.h"

namespace tobbel {

void ScreenComponents::Register(ComponentRegistry& registry) {
  registry.Register<Camera>("Camera");
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasFigure>("CanvasFigure");
  registry.Register<Image>("Image");
  registry.Register<RawImage>("RawImage");
  registry.Register<Toggle>("Toggle");
  registry.Register<RectMask>("RectMask");
  registry.Register<PointerTarget>("PointerTarget");
}

}  // namespace tobbel
