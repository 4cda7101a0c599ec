#include "app/pad.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/press.h"

namespace {
constexpr uint32_t kPlay = screenBit(Playing);
constexpr uint32_t kMenu = screenBit(Menu);
constexpr uint32_t kNames = screenBit(NameEntry);
constexpr uint32_t kPages = screenBit(Scores) | screenBit(Help);
constexpr uint32_t kHelp = screenBit(Help);
constexpr uint32_t kOver = screenBit(GameOver);

constexpr Binding button(uint32_t screens, SDL_GameControllerButton code, Act act, bool repeats = false,
                         Step step = Step::None)
{
    return Binding{screens, code, code, 0, act, step, repeats};
}

// Searched in order, as the key table is. Held directions repeat the aim,
// the menu's focus and the offered character, never a page or a choice.
const Binding kButtons[] = {
    button(kPlay, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Act::MoveMarker, true, Step::Left),
    button(kPlay, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Act::MoveMarker, true, Step::Right),
    button(kPlay, SDL_CONTROLLER_BUTTON_DPAD_UP, Act::MoveMarker, true, Step::Up),
    button(kPlay, SDL_CONTROLLER_BUTTON_DPAD_DOWN, Act::MoveMarker, true, Step::Down),
    button(kPlay, SDL_CONTROLLER_BUTTON_A, Act::Shoot),
    button(kPlay, SDL_CONTROLLER_BUTTON_START, Act::Pause),
    button(kPlay, SDL_CONTROLLER_BUTTON_B, Act::Pause),

    button(kMenu, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Act::MoveFocus, true, Step::Left),
    button(kMenu, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Act::MoveFocus, true, Step::Right),
    button(kMenu, SDL_CONTROLLER_BUTTON_DPAD_UP, Act::MoveFocus, true, Step::Up),
    button(kMenu, SDL_CONTROLLER_BUTTON_DPAD_DOWN, Act::MoveFocus, true, Step::Down),
    button(kMenu, SDL_CONTROLLER_BUTTON_A, Act::Choose),
    button(kMenu, SDL_CONTROLLER_BUTTON_START, Act::Resume),

    button(kPages, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Act::PageBack),
    button(kPages, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Act::PageBack),
    button(kPages, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Act::PageForward),
    button(kPages, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Act::PageForward),
    button(kPages, SDL_CONTROLLER_BUTTON_B, Act::ToMenu),
    // A help page turns wherever it is tapped.
    button(kHelp, SDL_CONTROLLER_BUTTON_A, Act::PageForward),

    button(kOver, SDL_CONTROLLER_BUTTON_A, Act::Confirm),

    button(kNames, SDL_CONTROLLER_BUTTON_DPAD_UP, Act::Offer, true, Step::Up),
    button(kNames, SDL_CONTROLLER_BUTTON_DPAD_DOWN, Act::Offer, true, Step::Down),
    button(kNames, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Act::Keep),
    button(kNames, SDL_CONTROLLER_BUTTON_A, Act::Keep),
    button(kNames, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Act::Erase, true),
    button(kNames, SDL_CONTROLLER_BUTTON_B, Act::Erase, true),
    button(kNames, SDL_CONTROLLER_BUTTON_START, Act::Confirm),
};

// A stick must lean past about 40 % of its travel to count; it lets go
// below 30 %, so a stick resting near the line does not chatter.
constexpr int32_t kStickPush = 13000;
constexpr int32_t kStickRelease = 10000;
constexpr uint32_t kFirstRepeatMs = 400;
constexpr uint32_t kRepeatMs = 110;

struct Held {
    SDL_JoystickID pad;
    int32_t button;  // a cross direction stands for a stick push too
    bool stick;
    uint32_t nextRepeat;
};

struct Stick {
    SDL_JoystickID pad;
    int32_t x = -1;  // the cross direction the stick holds on each axis, -1 none
    int32_t y = -1;
};

std::vector<SDL_GameController*> pads;
std::vector<Held> held;
std::vector<Stick> sticks;

void hold(SDL_JoystickID pad, int32_t button, bool stick)
{
    held.push_back({pad, button, stick, SDL_GetTicks() + kFirstRepeatMs});
    pressButton(padBinding, button, false);
}

void letGo(SDL_JoystickID pad, int32_t button, bool stick)
{
    held.erase(std::remove_if(held.begin(), held.end(),
                              [&](const Held& h) { return h.pad == pad && h.button == button && h.stick == stick; }),
               held.end());
}

void forgetPad(SDL_JoystickID pad)
{
    held.erase(std::remove_if(held.begin(), held.end(), [&](const Held& h) { return h.pad == pad; }), held.end());
    sticks.erase(std::remove_if(sticks.begin(), sticks.end(), [&](const Stick& s) { return s.pad == pad; }),
                 sticks.end());
}

Stick& stickOf(SDL_JoystickID pad)
{
    for (Stick& s : sticks) {
        if (s.pad == pad) return s;
    }
    sticks.push_back(Stick{pad, -1, -1});
    return sticks.back();
}

// The cross direction an axis value leans to, given what it held before.
int32_t leaning(int32_t value, int32_t was, int32_t negative, int32_t positive)
{
    if (was == negative && value < -kStickRelease) return negative;
    if (was == positive && value > kStickRelease) return positive;
    if (value < -kStickPush) return negative;
    if (value > kStickPush) return positive;
    return -1;
}

void stickMoved(const SDL_ControllerAxisEvent& e)
{
    Stick& stick = stickOf(e.which);
    int32_t* direction = nullptr;
    int32_t now = -1;
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        direction = &stick.x;
        now = leaning(e.value, stick.x, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    } else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        direction = &stick.y;
        now = leaning(e.value, stick.y, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    } else {
        return;
    }
    if (now == *direction) return;
    const SDL_JoystickID pad = e.which;
    if (*direction != -1) letGo(pad, *direction, true);
    *direction = now;
    if (now != -1) hold(pad, now, true);
}

void padAdded(int32_t deviceIndex)
{
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : pads) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;  // reported twice
    }
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) pads.push_back(pad);
}

void padRemoved(SDL_JoystickID id)
{
    forgetPad(id);
    for (auto it = pads.begin(); it != pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != id) continue;
        SDL_GameControllerClose(*it);
        pads.erase(it);
        return;
    }
}
}  // namespace

const Binding* padBinding(ScreenState screen, int32_t code)
{
    return bindingFor(kButtons, std::size(kButtons), screen, code, 0);
}

void handlePadEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: padAdded(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: padRemoved(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN: hold(event.cbutton.which, event.cbutton.button, false); break;
    case SDL_CONTROLLERBUTTONUP: letGo(event.cbutton.which, event.cbutton.button, false); break;
    case SDL_CONTROLLERAXISMOTION: stickMoved(event.caxis); break;
    default: break;
    }
}

void repeatHeldPadButtons(uint32_t nowMs)
{
    // Collected first: a press only acts, it never changes what is held.
    std::vector<int32_t> due;
    for (Held& h : held) {
        // A late loop catches up with one repeat, not with every one missed.
        if (static_cast<int32_t>(nowMs - h.nextRepeat) >= 0) {
            due.push_back(h.button);
            h.nextRepeat = nowMs + kRepeatMs;
        }
    }
    for (int32_t button : due) pressButton(padBinding, button, true);
}

void closePads()
{
    for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
    pads.clear();
    held.clear();
    sticks.clear();
}

int openPadCount() { return static_cast<int>(pads.size()); }
