#include "app/loop.h"

#include <csignal>

#include "app/board_net.h"
#include "app/checkpoint.h"
#include "app/frame.h"
#include "app/input.h"
#include "app/listeners.h"
#include "app/platform.h"
#include "app/share.h"
#include "app/sound.h"
#include "app/tick.h"
#include "app/window.h"
#include "midend/actions.h"
#include "midend/daily_play.h"
#include "app/run_game.h"
#include "persist/daily_file.h"
#include "render/display_list.h"

namespace {
volatile std::sig_atomic_t quitFlag = 0;

// The day book's file is written when it changed, and again at the next
// change when a write failed.
bool dailyFileOwed = false;

// What the player asked of the platform with the last event, at once. A
// daily shot's lane reaches the daily file here, before the tick moves it.
void carryOut(const Midend& m, Presentation& p, const Effects& effects)
{
    if (effects.writeDailyFile) dailyFileOwed = true;
    if (dailyFileOwed && writeDailyFile(m.daily.days)) {
        dailyFileOwed = false;
        storeDailyFile();
    }
    if (effects.writeSettings) writeBoardChoices(m);
    if (effects.save) saveCheckpoint(m);
    if (effects.requests & kRequestQuit) requestQuit();
    if (effects.requests & kRequestFullscreen) toggleFullscreen();
    if (effects.requests & kRequestSound) toggleSound(p);
    if (effects.requests & kRequestShare) shareShownDay(m, p);
}

// The day whose table the daily page shows, 0 on other screens.
int32_t shownTableDay(const Midend& m) { return m.game.screen == DailyPage ? shownDailyDay(m, m.ui.dailyDay) : 0; }
}  // namespace

void requestQuit() { quitFlag = 1; }
bool quitRequested() { return quitFlag != 0; }
void cancelQuit() { quitFlag = 0; }

bool loopIteration(Midend& m, Presentation& p, const LoopPlatform& platform)
{
    const Clock clock = platform.clock ? platform.clock : runningNow;
    SDL_Event event;
    // Events queued behind a quit are still handled in this frame.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            requestQuit();
        } else {
            // Exposed, resized, fullscreen: what was on screen may be gone.
            if (event.type == SDL_WINDOWEVENT) requestRedraw();
            carryOut(m, p, handleEvent(m, event, clock()));
        }
    }
    carryOut(m, p, repeatHeldPadButtons(m, clock()));
    carryOut(m, p, stepDailyBoard(m, clock(), shownTableDay(m)));
    // A still picture is neither drawn again nor swapped.
    bool drawn = false;
    if (platform.drawing) {
        Effects effects;
        drawn = tickAndDrawIfChanged(m, p, clock(), *platform.drawing, &effects);
        carryOut(m, p, effects);
    } else {
        carryOut(m, p, runTick(m, p, clock(), nullptr));
    }
    if (drawn && platform.window) SDL_GL_SwapWindow(platform.window);
    afterFrame(m);
    return !quitRequested();
}

int runOwedFrames(Midend& m, Presentation& p, FramePace& pace, double elapsedMs, const LoopPlatform& platform)
{
    const int frames = pace.framesFor(elapsedMs);
    for (int i = 0; i < frames; ++i) {
        LoopPlatform frame;
        frame.clock = platform.clock;
        if (i == frames - 1) {
            frame.window = platform.window;
            frame.drawing = platform.drawing;
        }
        if (!loopIteration(m, p, frame)) return i + 1;
    }
    return frames;
}

void PacedLoop::start(Midend& m, Presentation& p, const LoopPlatform& platform, double nowMs)
{
    midend_ = &m;
    presentation_ = &p;
    platform_ = platform;
    lastMs_ = nowMs;
    pace_.owedMs = FramePace::kFrameMs;
}

int PacedLoop::wake(double nowMs)
{
    const int frames = runOwedFrames(*midend_, *presentation_, pace_, nowMs - lastMs_, platform_);
    lastMs_ = nowMs;
    return frames;
}
