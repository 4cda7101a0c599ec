#include "app/input.h"

#include <cstdio>

#include "app/keys.h"
#include "app/pad.h"
#include "midend/actions.h"
#include "midend/interface.h"
#include "game/state.h"
#include "render/viewport.h"

namespace {
ActionHandler handler = doAction;
// The last key pressed was a command on its screen (Y on the board's
// question, say): the text it makes, which comes after it, is no typing,
// even when the command opened the name screen.
bool keyWasCommand = false;

// After every handled release, wherever it came from: the trace line the
// end-to-end tests wait for, and the aim ends.
void endRelease(Midend& m, LogicalPoint p)
{
    std::printf("%f,%f\n", static_cast<double>(p.x), static_cast<double>(p.y));
    m.ui.hoverRow = -1;
    m.ui.hoverCol = -1;
}

// What one event asks of the midend, at the time it came.
struct Input {
    Midend& m;
    Now now;
};

Effects aim(const Input& in, LogicalPoint p, bool press)
{
    Action a{Act::Aim};
    a.at = p;
    a.press = press;
    return handler(in.m, a, in.now);
}

Effects act(const Input& in, const Binding* binding, int32_t code, bool repeat)
{
    if (!binding || (repeat && !binding->repeats)) return {};
    const Press press = pressAction(in.m, *binding, code);
    if (press.action.act == Act::None) return {};
    const Effects effects = handler(in.m, press.action, in.now);
    if (press.clicks) endRelease(in.m, press.spot);
    return effects;
}

Effects keyDown(const Input& in, const SDL_KeyboardEvent& event)
{
    const Binding* binding = keyBinding(in.m.game.screen, event.keysym);
    keyWasCommand = binding != nullptr;
    return act(in, binding, event.keysym.sym, event.repeat != 0);
}

// Text on a screen that takes it: each printable ASCII character typed.
// Bytes of other characters (all 0x80 and above in UTF-8) are left out
// whole, never typed as something else.
Effects typeText(const Input& in, const char* text)
{
    const bool fromCommand = keyWasCommand;
    keyWasCommand = false;
    if (fromCommand || !takesText(in.m.game.screen)) return {};
    Effects effects;
    for (const char* c = text; *c != '\0'; ++c) {
        const int32_t code = static_cast<unsigned char>(*c);
        if (code < 32 || code > 126) continue;
        Action type{Act::Type};
        type.code = code;
        effects |= handler(in.m, type, in.now);
    }
    return effects;
}

Effects padPress(const Input& in, int32_t button, bool repeat)
{
    if (button == kNoPress) return {};
    return act(in, padBinding(in.m.game.screen, button), button, repeat);
}

void windowChanged(const SDL_WindowEvent& event)
{
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.event == SDL_WINDOWEVENT_RESIZED) {
        windowViewport() = letterbox(event.data1, event.data2);
    }
}
}  // namespace

void setActionHandler(ActionHandler replacement) { handler = replacement ? replacement : doAction; }

Effects handleEvent(Midend& m, const SDL_Event& event, Now now)
{
    const Input in{m, now};
    LogicalPoint p;
    Effects requests;
    switch (event.type) {
    case SDL_KEYDOWN:
        requests = keyDown(in, event.key);
        break;
    case SDL_TEXTINPUT:
        requests = typeText(in, event.text.text);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.state == 0 || m.game.busy != 0) break;
        if (pixelToLogical(windowViewport(), event.motion.x, event.motion.y, &p)) requests = aim(in, p, false);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (m.game.busy != 0) break;
        if (pixelToLogical(windowViewport(), event.button.x, event.button.y, &p)) requests = aim(in, p, true);
        break;
    case SDL_MOUSEBUTTONUP:
        if (m.game.busy != 0) break;
        if (pixelToLogical(windowViewport(), event.button.x, event.button.y, &p)) {
            // The screen before this release decides; a screen it changes
            // takes effect for the next event.
            requests = handler(m, actionAt(m, m.game.screen, p), now);
            endRelease(m, p);
        } else {
            // Over a letterbox bar only the action is dropped: the aim ends.
            m.ui.hoverRow = -1;
            m.ui.hoverCol = -1;
        }
        break;
    case SDL_WINDOWEVENT:
        windowChanged(event.window);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        // A held button's repeats count from when the game saw it go down,
        // on the clock the loop hands the repeats: a browser stamps pad
        // events on a clock of its own, and a press taken late would then
        // repeat at once.
        requests = padPress(in, handlePadEvent(event, SDL_GetTicks()), false);
        break;
    default:
        break;
    }
    return requests;
}

Effects repeatHeldPadButtons(Midend& m, Now now)
{
    const Input in{m, now};
    Effects requests;
    for (int32_t button : padRepeatsDue(now.ticks)) requests |= padPress(in, button, true);
    return requests;
}
