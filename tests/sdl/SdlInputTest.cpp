/*
 * Feeds hand-made SDL events to SdlInput and reads the InputFrame that comes out, after checking
 * the tables that turn key codes and controller buttons into the game's keys. A frame is played by
 * calling Handle for its events and then Poll with the time. Each frame starts from a fresh
 * InputFrame, while keys and touches still down are remembered in the SdlInput, so tests over
 * several frames keep one input. The last test needs a window, because pointer positions are given
 * in its pixels.
 */
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>

#include <string>

#include "platform/input/ScriptedInput.h"
#include "platform/sdl/SdlKeyMap.h"

namespace tobbel {
namespace {

bool Pressed(const InputFrame& frame, Key key) {
  return frame.pressed.test(static_cast<std::size_t>(key));
}
bool Held(const InputFrame& frame, Key key) {
  return frame.held.test(static_cast<std::size_t>(key));
}

// Sets only the fields these tests depend on; repeat is 1 for the presses a keyboard sends while a
// key stays down.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = code;
  event.key.repeat = repeat;
  return event;
}

SDL_Event Button(Uint32 type, SDL_GameControllerButton button) {
  SDL_Event event{};
  event.type = type;
  event.cbutton.button = static_cast<Uint8>(button);
  return event;
}

SDL_Event Plain(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

TEST(SdlKeyMap, KeyboardKeysTheGameReads) {
  // Several codes may lead to one key, as both Enter keys do, so the game need not tell them
  // apart.
  const std::pair<SDL_Keycode, Key> cases[] = {
      {SDLK_RETURN, Key::Return},
      {SDLK_KP_ENTER, Key::Return},
      {SDLK_ESCAPE, Key::Escape},
      {SDLK_AC_BACK, Key::Escape},
      {SDLK_BACKSPACE, Key::Backspace},
      {SDLK_UP, Key::Up},
      {SDLK_DOWN, Key::Down},
      {SDLK_LEFT, Key::Left},
      {SDLK_RIGHT, Key::Right},
      {SDLK_w, Key::W},
      {SDLK_a, Key::A},
      {SDLK_s, Key::S},
      {SDLK_d, Key::D},
      {SDLK_b, Key::B},
      {SDLK_SPACE, Key::Space},
      {SDLK_F1, Key::F1},
      {SDLK_p, Key::P},
      {SDLK_MENU, Key::P},
      {SDLK_APPLICATION, Key::P},
  };
  for (const auto& [code, key] : cases) {
    EXPECT_EQ(SdlKeyMap::FromKeycode(code), key) << SDL_GetKeyName(code);
  }
  for (const SDL_Keycode other : {SDLK_q, SDLK_F2, SDLK_TAB, SDLK_LSHIFT}) {
    EXPECT_EQ(SdlKeyMap::FromKeycode(other), std::nullopt) << SDL_GetKeyName(other);
  }
}

TEST(SdlKeyMap, ControllerButtons) {
  // The expected key is optional so that an unmapped button, X, can sit in the same table.
  const std::pair<SDL_GameControllerButton, std::optional<Key>> cases[] = {
      {SDL_CONTROLLER_BUTTON_A, Key::Joystick0},    {SDL_CONTROLLER_BUTTON_B, Key::Escape},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
      {SDL_CONTROLLER_BUTTON_X, std::nullopt},      {SDL_CONTROLLER_BUTTON_START, Key::P},
  };
  for (const auto& [button, key] : cases) {
    EXPECT_EQ(SdlKeyMap::FromControllerButton(button), key) << button;
  }
}

// A press belongs to the one frame in which the key went down, while held carries on through later
// frames until the release.
TEST(SdlInput, PressedOnceHeldUntilReleased) {
  SdlInput input;
  InputFrame first;
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT), first);
  input.Poll(0.0, first);
  EXPECT_TRUE(Pressed(first, Key::Right));
  EXPECT_TRUE(Held(first, Key::Right));

  // Key repeat while held is not a new press.
  InputFrame second;
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT, 1), second);
  input.Poll(0.1, second);
  EXPECT_FALSE(Pressed(second, Key::Right));
  EXPECT_TRUE(Held(second, Key::Right));

  InputFrame third;
  input.Handle(KeyEvent(SDL_KEYUP, SDLK_RIGHT), third);
  input.Poll(0.2, third);
  EXPECT_FALSE(Pressed(third, Key::Right));
  EXPECT_FALSE(Held(third, Key::Right));
}

TEST(SdlInput, TapWithinOneFrameIsStillAPress) {
  SdlInput input;
  InputFrame frame;
  // By the time Poll runs the button is up again, so the press has to be noted when the down event
  // is handled.
  input.Handle(Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), frame);
  input.Handle(Button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), frame);
  input.Poll(0.0, frame);
  EXPECT_TRUE(Pressed(frame, Key::Joystick0));
  InputFrame next;
  input.Poll(0.1, next);
  EXPECT_FALSE(Held(next, Key::Joystick0));
}

TEST(SdlInput, KeyStaysHeldWhileAnySourceHoldsIt) {
  SdlInput input;
  InputFrame frame;
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_LEFT), frame);
  // Two sources now hold Left; the key's release takes the count from 2 to 1, so it stays held.
  input.Handle(Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT), frame);
  input.Handle(KeyEvent(SDL_KEYUP, SDLK_LEFT), frame);
  input.Poll(0.0, frame);
  EXPECT_TRUE(Held(frame, Key::Left));
  InputFrame next;
  input.Handle(Button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT), next);
  // A stray second release does not make the count go below nothing.
  input.Handle(Button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT), next);
  input.Poll(0.1, next);
  EXPECT_FALSE(Held(next, Key::Left));
  InputFrame again;
  // Had the stray release taken the count to -1, this press would only bring it back to 0 and Left
  // would not be held.
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_LEFT), again);
  input.Poll(0.2, again);
  EXPECT_TRUE(Held(again, Key::Left));
}

TEST(SdlInput, LosingFocusLetsGoOfEverything) {
  SdlInput input;
  InputFrame frame;
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE), frame);
  SDL_Event mouse = Plain(SDL_MOUSEBUTTONDOWN);
  mouse.button.button = SDL_BUTTON_LEFT;
  input.Handle(mouse, frame);
  input.Poll(0.0, frame);
  EXPECT_EQ(frame.touchCount, 1);
  SDL_Event focus = Plain(SDL_WINDOWEVENT);
  // No key or button release is sent here, so the lost focus alone has to clear both the held key
  // and the touch.
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  InputFrame next;
  input.Handle(focus, next);
  input.Poll(0.1, next);
  EXPECT_FALSE(Held(next, Key::Space));
  EXPECT_EQ(next.touchCount, 0);
}

TEST(SdlInput, WindowCloseAndLowMemory) {
  SdlInput input;
  InputFrame frame;
  // Both flags are set while the events are handled; no Poll is needed.
  input.Handle(Plain(SDL_QUIT), frame);
  input.Handle(Plain(SDL_APP_LOWMEMORY), frame);
  EXPECT_TRUE(frame.quitRequested);
  EXPECT_TRUE(frame.lowMemory);
}

TEST(SdlInput, FingersAndMouseCountAsTouches) {
  SdlInput input;
  InputFrame frame;
  // The fingers are given no ids, so this is about the number of touches: two down, then one up
  // leaves one.
  input.Handle(Plain(SDL_FINGERDOWN), frame);
  input.Handle(Plain(SDL_FINGERDOWN), frame);
  input.Poll(0.0, frame);
  EXPECT_EQ(frame.touchCount, 2);
  InputFrame next;
  input.Handle(Plain(SDL_FINGERUP), next);
  input.Poll(0.1, next);
  EXPECT_EQ(next.touchCount, 1);
}

TEST(SdlInput, ScriptPressesComeOnTop) {
  std::string error;
  // Each script line is a time and a key or "quit", and two lines may share a time. The script is
  // declared before the input that gets its address, so it outlives it.
  std::optional<ScriptedInput> script =
      ScriptedInput::Parse("0.5 Return\n0.5 Left\n1.0 quit\n", "keys", error);
  ASSERT_TRUE(script) << error;
  SdlInput input(&*script);
  InputFrame before;
  input.Poll(0.4, before);
  EXPECT_FALSE(before.pressed.any());
  InputFrame frame;
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_d), frame);
  // At exactly 0.5 both script keys are due, and they join the real D press in the same frame.
  // Quit waits for 1.0.
  input.Poll(0.5, frame);
  EXPECT_TRUE(Pressed(frame, Key::Return));
  EXPECT_TRUE(Pressed(frame, Key::Left));
  EXPECT_TRUE(Pressed(frame, Key::D));
  EXPECT_FALSE(frame.quitRequested);
  InputFrame last;
  input.Poll(1.0, last);
  EXPECT_TRUE(last.quitRequested);
  // D was never released, so the script's frames must not drop a key held on the keyboard.
  EXPECT_TRUE(Held(last, Key::D));
}

// The pointer in the window's drawing pixels, on a real (dummy-driver) window of its own.
TEST(SdlInput, TheMouseAndAFingerPointClickAndScroll) {
  // The driver has to be chosen before SDL starts. The library is declared before the window, so
  // the window is closed first.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  const std::unique_ptr<SdlLibrary> library = SdlLibrary::Start(error);
  ASSERT_TRUE(library) << error;
  const std::unique_ptr<SdlWindow> window = SdlWindow::Open({640, 360, false}, error);
  ASSERT_TRUE(window) << error;
  const Uint32 id = SDL_GetWindowID(window->Window());
  SdlInput input;

  InputFrame hover;
  SDL_Event motion = Plain(SDL_MOUSEMOTION);
  motion.motion.windowID = id;
  motion.motion.x = 320;
  motion.motion.y = 90;
  // Motion alone gives a place and a move but no press; the frame also carries the window's size,
  // so a reader can scale the position.
  input.Handle(motion, hover);
  EXPECT_TRUE(hover.pointer.present);
  EXPECT_TRUE(hover.pointer.moved);
  EXPECT_FALSE(hover.pointer.pressed);
  EXPECT_FLOAT_EQ(hover.pointer.x, 320.0F);
  EXPECT_FLOAT_EQ(hover.pointer.y, 90.0F);
  EXPECT_EQ(hover.pointer.windowWidth, 640);
  EXPECT_EQ(hover.pointer.windowHeight, 360);

  InputFrame click;
  SDL_Event down = Plain(SDL_MOUSEBUTTONDOWN);
  down.button.windowID = id;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100;
  down.button.y = 200;
  input.Handle(down, click);
  EXPECT_TRUE(click.pointer.pressed);
  EXPECT_EQ(click.touchCount, 1) << "a click is a finger down";
  EXPECT_FLOAT_EQ(click.pointer.x, 100.0F);

  InputFrame wheel;
  SDL_Event roll = Plain(SDL_MOUSEWHEEL);
  roll.wheel.y = 2;  // away from the user: up the page
  input.Handle(roll, wheel);
  // The sign is turned round: SDL's 2 upwards becomes -2, so positive values mean down the page.
  EXPECT_EQ(wheel.pointer.wheel, -2);

  InputFrame tap;
  SDL_Event finger = Plain(SDL_FINGERDOWN);
  finger.tfinger.windowID = id;
  // SDL gives finger places as fractions of the window: 0.25 x 640 = 160 and 0.5 x 360 = 180.
  finger.tfinger.x = 0.25F;
  finger.tfinger.y = 0.5F;
  input.Handle(finger, tap);
  EXPECT_TRUE(tap.pointer.pressed);
  EXPECT_FLOAT_EQ(tap.pointer.x, 160.0F);
  EXPECT_FLOAT_EQ(tap.pointer.y, 180.0F);
  // The mouse motion SDL makes from a touch is no hover.
  InputFrame touchMotion;
  // A copy of the motion that counted as a move above; only its source differs, so that alone must
  // make it ignored.
  SDL_Event fake = motion;
  fake.motion.which = SDL_TOUCH_MOUSEID;
  input.Handle(fake, touchMotion);
  EXPECT_FALSE(touchMotion.pointer.moved);
}

}  // namespace
}  // namespace tobbel
