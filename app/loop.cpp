#include "app/loop.h"

#include <csignal>

#include "app/board_net.h"
#include "app/frame.h"
#include "app/input.h"
#include "app/listeners.h"
#include "app/platform.h"
#include "app/share.h"
#include "app/sound.h"
#include "app/tick.h"
#include "app/window.h"
#include "game/actions.h"
#include "game/daily_play.h"
#include "persist/daily_file.h"
#include "render/display_list.h"

namespace {
volatile std::sig_atomic_t quitFlag = 0;

// What the player asked of the platform with the last event, at once. A
// daily shot's lane reaches the daily file here, before the tick moves it.
void carryOutRequests(uint32_t requests)
{
    const bool dailyChanged = dailyPlay.changed;
    if (writeDailyFileIfChanged() && dailyChanged) storeDailyFile();
    if (requests & kRequestQuit) requestQuit();
    if (requests & kRequestFullscreen) toggleFullscreen();
    if (requests & kRequestSound) toggleSound();
    if (requests & kRequestShare) shareShownDay();
}

// The day whose table the daily page shows, 0 on other screens.
int32_t shownTableDay() { return gameState.screen == DailyPage ? dailyToday() : 0; }
}  // namespace

void requestQuit() { quitFlag = 1; }
bool quitRequested() { return quitFlag != 0; }
void resetQuit() { quitFlag = 0; }

bool loopIteration(const LoopPlatform& platform)
{
    SDL_Event event;
    // Events queued behind a quit are still handled in this frame.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            requestQuit();
        } else {
            // Exposed, resized, fullscreen: what was on screen may be gone.
            if (event.type == SDL_WINDOWEVENT) requestRedraw();
            carryOutRequests(handleEvent(event));
        }
    }
    carryOutRequests(repeatHeldPadButtons(SDL_GetTicks()));
    stepDailyBoard(SDL_GetTicks64(), shownTableDay());
    writeDailyFileIfChanged();  // an acknowledged result is marked at once
    // A still picture is neither drawn again nor swapped.
    bool drawn = false;
    if (platform.drawing) {
        drawn = tickAndDrawIfChanged(*platform.drawing);
    } else {
        runTick(nullptr);
    }
    if (drawn && platform.window) SDL_GL_SwapWindow(platform.window);
    afterFrame();
    return !quitRequested();
}

int runOwedFrames(FramePace& pace, double elapsedMs, SDL_Window* window, const RecordingSteps* drawing)
{
    const int frames = pace.framesFor(elapsedMs);
    for (int i = 0; i < frames; ++i) {
        LoopPlatform platform;
        if (i == frames - 1) {
            platform.window = window;
            platform.drawing = drawing;
        }
        if (!loopIteration(platform)) return i + 1;
    }
    return frames;
}

void PacedLoop::start(SDL_Window* window, const RecordingSteps* drawing, double nowMs)
{
    window_ = window;
    drawing_ = drawing;
    lastMs_ = nowMs;
    pace_.owedMs = FramePace::kFrameMs;
}

int PacedLoop::wake(double nowMs)
{
    const int frames = runOwedFrames(pace_, nowMs - lastMs_, window_, drawing_);
    lastMs_ = nowMs;
    return frames;
}
