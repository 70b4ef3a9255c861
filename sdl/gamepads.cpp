#include "sdl/gamepads.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/key_state.h"
#include "platform/keys.h"
#include "platform/language.h"
#include "platform/platform.h"

namespace {

// The stick counts as pushed past half its way and as let go below a quarter, so that a stick
// resting near the threshold does not chatter.
constexpr std::int16_t StickPressed = 16384;
constexpr std::int16_t StickReleased = 8192;
constexpr int MaxPads = PadKeyCount / PadControlCount;

// Slots own consecutive blocks of 13 keys: South, number 8, in slot 1 gives PadKeyBase + 21.
std::uint32_t PhysicalKey(int slot, PadControl control) {
  return PadKeyBase +
         static_cast<std::uint32_t>(slot * PadControlCount + static_cast<int>(control));
}

}  // namespace

int VirtualKeyOf(PadControl control) {
  return KeyBinding().GameKeyOf(control);
}

Gamepads::Gamepads(Machine& sys, KeyState& keys, const KeyBinding* binding, PadsStart start)
    : sys_(sys), keys_(keys), binding_(binding != nullptr ? *binding : ownBinding_) {
  if (start == PadsStart::Now) Start();
}

void Gamepads::Start() {
  if (std::exchange(tried_, true)) return;
  // The pads are read whichever window has the keyboard: SDL has no window of its own here.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!started_)
    std::fprintf(
        stderr, "poromuni: %s\n",
        Filled(Said("StandardError", "ゲームコントローラーを使えません: %1"), {SDL_GetError()})
            .c_str());
}

Gamepads::~Gamepads() {
  for (Pad& pad : pads_) SDL_GameControllerClose(pad.Controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::AtPump() {
  if (!started_) return;
  // Without a pad, SDL is asked only now and then whether one came: pumping its events costs
  // more than the rest of a quiet pass.
  const std::uint32_t now = sys_.GetTickCount();
  // asked_ lets the first pump look at once, whatever the tick. The unsigned difference holds when
  // the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  if (pads_.empty() && asked_ && now - lastAsked_ < PluggedInLookMs) return;
  asked_ = true;
  lastAsked_ = now;
  news_ = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(event);
}

void Gamepads::Handle(const SDL_Event& event) {
  switch (event.type) {
    // This event carries a device index, good for opening; the others handled here carry the
    // instance id by which Find knows a pad.
    case SDL_CONTROLLERDEVICEADDED:
      Open(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(event.cdevice.which);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* pad = Find(event.cbutton.which))
        Button(*pad, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = Find(event.caxis.which)) Axis(*pad, event.caxis.axis, event.caxis.value);
      return;
    default:
      return;
  }
}

// Gives the lowest free slot, so one left by a pulled pad is used again, or -1 when all are taken.
int Gamepads::FreeSlot() const {
  for (int slot = 0; slot < MaxPads; ++slot) {
    if (std::none_of(pads_.begin(), pads_.end(), [slot](const Pad& p) { return p.Slot == slot; }))
      return slot;
  }
  return -1;
}

void Gamepads::Open(int deviceIndex) {
  const int slot = FreeSlot();
  if (slot < 0) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL announces a pad that was there at the start once more when its subsystem starts.
  if (Find(id) != nullptr) {
    // SDL counts the opens of one device, so this gives back only the second open and leaves the
    // pad working.
    SDL_GameControllerClose(controller);
    return;
  }
  // The wake callback holds the Gamepads and not the Pad, because Pads move when the vector grows;
  // the DeviceWake itself stays put behind its unique_ptr.
  pads_.push_back(
      {controller,
       id,
       slot,
       {},
       std::make_unique<DeviceWake>(SDL_GameControllerPath(controller), [this] { news_ = true; })});
}

bool Gamepads::PollsDuringWaits() const {
  return std::any_of(pads_.begin(), pads_.end(), [](const Pad& p) { return !p.Wake->Watching(); });
}

// A pad pulled out lets go of everything it held, and a running game pauses.
void Gamepads::Close(SDL_JoystickID id) {
  Pad* pad = Find(id);
  if (pad == nullptr) return;
  for (int c = 0; c < PadControlCount; ++c) Set(*pad, static_cast<PadControl>(c), false);
  SDL_GameControllerClose(pad->Controller);
  std::erase_if(pads_, [id](const Pad& p) { return p.Id == id; });
  sys_.ReportFocusLoss();
}

// The pointer is good only until pads_ next gains or loses a pad.
Gamepads::Pad* Gamepads::Find(SDL_JoystickID id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.Id == id; });
  return it == pads_.end() ? nullptr : &*it;
}

void Gamepads::Set(Pad& pad, PadControl control, bool down) {
  bool& held = pad.Held[static_cast<int>(control)];
  if (held == down) return;
  held = down;
  const int vk = binding_.GameKeyOf(control);
  // Let go under whatever game key it went down as, though the binding changed meanwhile.
  if (!down) return keys_.Release(vk, PhysicalKey(pad.Slot, control));
  if (Capture) return Capture(control);
  if (binding_.TogglesFullScreen(control) && FullScreenPressed) FullScreenPressed();
  // A control bound to nothing the game polls still tells that the player is there, and ends a
  // demo.
  if (vk == 0) return keys_.PressUnused();
  keys_.Press(vk, PhysicalKey(pad.Slot, control));
}

void Gamepads::Button(Pad& pad, std::uint8_t button, bool down) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Set(pad, PadControl::DpadLeft, down);
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Set(pad, PadControl::DpadUp, down);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Set(pad, PadControl::DpadRight, down);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Set(pad, PadControl::DpadDown, down);
    case SDL_CONTROLLER_BUTTON_A:
      return Set(pad, PadControl::South, down);
    case SDL_CONTROLLER_BUTTON_B:
      return Set(pad, PadControl::East, down);
    case SDL_CONTROLLER_BUTTON_X:
      return Set(pad, PadControl::West, down);
    case SDL_CONTROLLER_BUTTON_START:
      return Set(pad, PadControl::Start, down);
    case SDL_CONTROLLER_BUTTON_BACK:
      return Set(pad, PadControl::Back, down);
    case SDL_CONTROLLER_BUTTON_Y:
      return Set(pad, PadControl::North, down);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return Set(pad, PadControl::LeftShoulder, down);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return Set(pad, PadControl::RightShoulder, down);
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return Set(pad, PadControl::LeftStickPress, down);
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return Set(pad, PadControl::RightStickPress, down);
    default:
      // A button that plays no part still tells that the player is there, and ends a demo.
      if (down) keys_.PressUnused();
      return;
  }
}

void Gamepads::Axis(Pad& pad, std::uint8_t axis, std::int16_t value) {
  PadControl lower;
  PadControl upper;
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    lower = PadControl::StickLeft;
    upper = PadControl::StickRight;
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    lower = PadControl::StickUp;
    upper = PadControl::StickDown;
  } else {
    return;
  }
  // What is held decides which threshold counts: going right, 20000 presses, 10000 still holds and
  // 8000 lets go. Both directions are checked on each movement, so a flick from left to right
  // releases one and presses the other.
  auto update = [&](PadControl control, int along) {
    const bool held = pad.Held[static_cast<int>(control)];
    Set(pad, control, held ? along > StickReleased : along > StickPressed);
  };
  // Negated as an int, because -32768 has no positive counterpart in 16 bits.
  update(lower, -static_cast<int>(value));
  update(upper, value);
}

void Gamepads::Rumble(float strength, std::uint32_t ms) {
  // The clamp keeps the product within 16 bits: 0.4 gives 26214, sent to both motors.
  const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
  for (Pad& pad : pads_) SDL_GameControllerRumble(pad.Controller, level, level, ms);
}
