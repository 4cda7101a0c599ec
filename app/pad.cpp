/*
 * Tracks which game controllers are open and what each one holds, and turns SDL controller events
 * into button codes. The left stick is folded into the four cross directions, with a gap between
 * the push and release thresholds so it does not chatter. handlePadEvent reports each new press
 * and records it in held with the time of its first repeat. padRepeatsDue reports held entries
 * again until a button up, a stick return or a removed pad takes them out. padBinding looks a code
 * up in kButtons for the screen now shown.
 */
#include "app/pad.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/button_table.h"

namespace {
// Searched in order, as the key table is. Held directions repeat the aim,
// the menu's focus and the offered character, never a page or a choice.
const Binding kButtons[] = {
    row(kPlay, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Act::MoveMarker, true, Step::Left),
    row(kPlay, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Act::MoveMarker, true, Step::Right),
    row(kPlay, SDL_CONTROLLER_BUTTON_DPAD_UP, Act::MoveMarker, true, Step::Up),
    row(kPlay, SDL_CONTROLLER_BUTTON_DPAD_DOWN, Act::MoveMarker, true, Step::Down),
    row(kPlay, SDL_CONTROLLER_BUTTON_A, Act::Shoot),
    row(kPlay, SDL_CONTROLLER_BUTTON_START, Act::Pause),
    row(kPlay, SDL_CONTROLLER_BUTTON_B, Act::Pause),

    row(kMenu, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Act::MoveFocus, true, Step::Left),
    row(kMenu, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Act::MoveFocus, true, Step::Right),
    row(kMenu, SDL_CONTROLLER_BUTTON_DPAD_UP, Act::MoveFocus, true, Step::Up),
    row(kMenu, SDL_CONTROLLER_BUTTON_DPAD_DOWN, Act::MoveFocus, true, Step::Down),
    row(kMenu, SDL_CONTROLLER_BUTTON_A, Act::Choose),
    row(kMenu, SDL_CONTROLLER_BUTTON_START, Act::Resume),

    row(kPages, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Act::PageBack),
    row(kPages, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Act::PageBack),
    row(kPages, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Act::PageForward),
    row(kPages, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Act::PageForward),
    row(kPages, SDL_CONTROLLER_BUTTON_B, Act::ToMenu),
    // A help page turns wherever it is tapped.
    row(kHelp, SDL_CONTROLLER_BUTTON_A, Act::PageForward),

    row(kOver, SDL_CONTROLLER_BUTTON_A, Act::Confirm),
    row(kDaily, SDL_CONTROLLER_BUTTON_A, Act::StartDaily),
    row(kDaily, SDL_CONTROLLER_BUTTON_B, Act::ToMenu),
    row(kDaily, SDL_CONTROLLER_BUTTON_Y, Act::Share),
    row(kDaily, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Act::PageBack),
    row(kDaily, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Act::PageBack),
    row(kDaily, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Act::PageForward),
    row(kDaily, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Act::PageForward),

    row(kNames, SDL_CONTROLLER_BUTTON_DPAD_UP, Act::Offer, true, Step::Up),
    row(kNames, SDL_CONTROLLER_BUTTON_DPAD_DOWN, Act::Offer, true, Step::Down),
    row(kNames, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Act::Keep),
    row(kNames, SDL_CONTROLLER_BUTTON_A, Act::Keep),
    row(kNames, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Act::Erase, true),
    row(kNames, SDL_CONTROLLER_BUTTON_B, Act::Erase, true),
    row(kNames, SDL_CONTROLLER_BUTTON_START, Act::Confirm),
};

// A stick must lean past about 40 % of its travel to count; it lets go
// below 30 %, so a stick resting near the line does not chatter.
constexpr int32_t kStickPush = 13000;
// A held stick direction stays held until the axis falls back inside ±10000, but a new one needs
// more than ±13000. So a value of 11000 keeps an existing right lean, yet from rest it presses
// nothing.
constexpr int32_t kStickRelease = 10000;
// The first repeat comes 400 ms after the press and the rest every 110 ms after a due repeat: a
// press at 1000 repeats at 1400, 1510, 1620.
constexpr uint32_t kFirstRepeatMs = 400;
constexpr uint32_t kRepeatMs = 110;

// One entry per button held per pad. The stick flag keeps a D-pad button and the same direction
// pushed on the stick apart, so releasing one does not drop the other.
struct Held {
    SDL_JoystickID pad;
    int32_t button;  // a cross direction stands for a stick push too
    bool stick;
    uint32_t nextRepeat;
};

// The lean of one pad's left stick. stickOf creates it on the pad's first axis event, and
// forgetPad removes it.
struct Stick {
    SDL_JoystickID pad;
    int32_t x = -1;  // the cross direction the stick holds on each axis, -1 none
    int32_t y = -1;
};

// Open pads, held buttons and stick states all live at file scope; closePads empties all three.
std::vector<SDL_GameController*> pads;
std::vector<Held> held;
std::vector<Stick> sticks;

// Returns the button, pressed now.
int32_t hold(SDL_JoystickID pad, int32_t button, bool stick, uint32_t nowMs)
{
    // Every press, of any button, enters held; whether its repeats are acted on is left to whoever
    // reads padRepeatsDue.
    held.push_back({pad, button, stick, nowMs + kFirstRepeatMs});
    return button;
}

// Removes every matching entry, so a button up with no entry, or a duplicate press, leaves nothing
// behind.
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

// The reference points into sticks; a later push_back for another pad can reallocate it, so it is
// used only within one call.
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
    // The direction already held is checked against the lower release bound first. Example: the
    // stick was left, the value is -11000, so it stays left; had nothing been held, -11000 would
    // return -1.
    if (was == negative && value < -kStickRelease) return negative;
    if (was == positive && value > kStickRelease) return positive;
    if (value < -kStickPush) return negative;
    if (value > kStickPush) return positive;
    return -1;
}

// The cross direction a push of the stick presses, or none.
int32_t stickMoved(const SDL_ControllerAxisEvent& e, uint32_t nowMs)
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
        return kNoPress;
    }
    // An axis event that keeps the same lean presses nothing, so small wobbles add no extra held
    // entries.
    if (now == *direction) return kNoPress;
    const SDL_JoystickID pad = e.which;
    // A swing straight from one side to the other lets go of the old direction and presses the new
    // one in a single event.
    if (*direction != -1) letGo(pad, *direction, true);
    *direction = now;
    return now != -1 ? hold(pad, now, true, nowMs) : kNoPress;
}

// Instance IDs are compared so a pad already open is not opened a second time; a pad that fails to
// open is simply not added.
void padAdded(int32_t deviceIndex)
{
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : pads) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;  // reported twice
    }
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) pads.push_back(pad);
}

// Held buttons and stick state go first, so no repeat outlives the pad; only the first pad with
// that ID is closed.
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

// Only a button down or a stick crossing a threshold returns a press; added, removed and button-up
// events return kNoPress.
int32_t handlePadEvent(const SDL_Event& event, uint32_t nowMs)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: padAdded(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: padRemoved(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN: return hold(event.cbutton.which, event.cbutton.button, false, nowMs);
    case SDL_CONTROLLERBUTTONUP: letGo(event.cbutton.which, event.cbutton.button, false); break;
    case SDL_CONTROLLERAXISMOTION: return stickMoved(event.caxis, nowMs);
    default: break;
    }
    return kNoPress;
}

// The signed difference keeps the comparison right across the wrap of the 32-bit millisecond
// count. With nextRepeat 1400 and now 1700, the button is due once and next due at 1810, not at
// 1510.
std::vector<int32_t> padRepeatsDue(uint32_t nowMs)
{
    std::vector<int32_t> due;
    for (Held& h : held) {
        // A late loop catches up with one repeat, not with every one missed.
        if (static_cast<int32_t>(nowMs - h.nextRepeat) >= 0) {
            due.push_back(h.button);
            h.nextRepeat = nowMs + kRepeatMs;
        }
    }
    return due;
}

// Pads are closed before the lists are cleared, so no SDL controller handle stays open.
void closePads()
{
    for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
    pads.clear();
    held.clear();
    sticks.clear();
}

int openPadCount() { return static_cast<int>(pads.size()); }
