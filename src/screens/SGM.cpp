#include "screens/SGM.h"

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "platform/Engine.h"

namespace tobbel {

void SGM::Update() {
  const Input& input = Engine::Current().GetInput();
  // Each row is tested on its own, in this order; both keys of a row pressed together count once.
  if (input.GetKeyDown(Key::W) || input.GetKeyDown(Key::Up)) OnD(0);
  if (input.GetKeyDown(Key::S) || input.GetKeyDown(Key::Down)) OnD(1);
  if (input.GetKeyDown(Key::A) || input.GetKeyDown(Key::Left)) OnD(2);
  if (input.GetKeyDown(Key::D) || input.GetKeyDown(Key::Right)) OnD(3);
}

void SGM::OnD(int num) {
  switch (num) {
    case 0:
      EventRegister::Dispatch(ENUM_EVENT::ACTION_UP);
      break;
    case 1:
      EventRegister::Dispatch(ENUM_EVENT::ACTION_DOWN);
      break;
    case 2:
      EventRegister::Dispatch(ENUM_EVENT::ACTION_LEFT);
      break;
    case 3:
      EventRegister::Dispatch(ENUM_EVENT::ACTION_RIGHT);
      break;
    default:
      break;
  }
}

}  // namespace tobbel
