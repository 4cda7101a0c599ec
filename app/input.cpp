#include "app/input.h"

#include <cstdio>

#include "app/keys.h"
#include "app/pad.h"
#include "game/actions.h"
#include "game/interface.h"
#include "game/state.h"
#include "render/viewport.h"

namespace {
ActionHandler handler = doAction;

// After every handled release, wherever it came from: the trace line the
// end-to-end tests wait for, and the aim ends.
void endRelease(LogicalPoint p)
{
    std::printf("%f,%f\n", static_cast<double>(p.x), static_cast<double>(p.y));
    interfaceState.hoverRow = -1;
    interfaceState.hoverCol = -1;
}

uint32_t aim(LogicalPoint p, bool press)
{
    Action a{Act::Aim};
    a.at = p;
    a.press = press;
    return handler(a);
}

uint32_t act(const Binding* binding, int32_t code, bool repeat)
{
    if (!binding || (repeat && !binding->repeats)) return 0;
    const Press press = pressAction(*binding, code);
    if (press.action.act == Act::None) return 0;
    const uint32_t requests = handler(press.action);
    if (press.clicks) endRelease(press.spot);
    return requests;
}

uint32_t keyDown(const SDL_KeyboardEvent& event)
{
    return act(keyBinding(gameState.screen, event.keysym), event.keysym.sym, event.repeat != 0);
}

uint32_t padPress(int32_t button, bool repeat)
{
    if (button == kNoPress) return 0;
    return act(padBinding(gameState.screen, button), button, repeat);
}

void windowChanged(const SDL_WindowEvent& event)
{
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.event == SDL_WINDOWEVENT_RESIZED) {
        windowViewport() = letterbox(event.data1, event.data2);
    }
}
}  // namespace

void setActionHandler(ActionHandler replacement) { handler = replacement ? replacement : doAction; }

uint32_t handleEvent(const SDL_Event& event)
{
    LogicalPoint p;
    uint32_t requests = 0;
    switch (event.type) {
    case SDL_KEYDOWN:
        requests = keyDown(event.key);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.state == 0 || gameState.busy != 0) break;
        if (pixelToLogical(windowViewport(), event.motion.x, event.motion.y, &p)) requests = aim(p, false);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (gameState.busy != 0) break;
        if (pixelToLogical(windowViewport(), event.button.x, event.button.y, &p)) requests = aim(p, true);
        break;
    case SDL_MOUSEBUTTONUP:
        if (gameState.busy != 0) break;
        if (pixelToLogical(windowViewport(), event.button.x, event.button.y, &p)) {
            // The screen before this release decides; a screen it changes
            // takes effect for the next event.
            requests = handler(actionAt(gameState.screen, p));
            endRelease(p);
        } else {
            // Over a letterbox bar only the action is dropped: the aim ends.
            interfaceState.hoverRow = -1;
            interfaceState.hoverCol = -1;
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
        requests = padPress(handlePadEvent(event, SDL_GetTicks()), false);
        break;
    default:
        break;
    }
    return requests;
}

uint32_t repeatHeldPadButtons(uint32_t nowMs)
{
    uint32_t requests = 0;
    for (int32_t button : padRepeatsDue(nowMs)) requests |= padPress(button, true);
    return requests;
}
