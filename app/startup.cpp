#include "app/startup.h"

#include <ctime>

#include "app/checkpoint.h"
#include "app/sound.h"
#include "app/window.h"
#include "app/load_assets.h"
#include "midend/daily_play.h"
#include "game/resolve.h"
#include "game/state.h"
#include "persist/daily_file.h"
#include "persist/save.h"
#include "render/gauge.h"
#include "render/replay.h"

SDL_Window* openGameWindow(const WindowSetting& remembered)
{
    // High-DPI screens draw at their full resolution: the frame counts in
    // drawable pixels, the pointer in window units. In a browser the page
    // sizes the canvas and SDL gives it devicePixelRatio pixels per CSS
    // pixel (app/web/pixels.js caps them).
    askForReplayBuffers();
    const WindowSetting& shape = remembered;
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (shape.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window = SDL_CreateWindow("Quarv", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, shape.width,
                                          shape.height, flags);
    if (!window) return nullptr;
    setGameWindow(window, shape.width, shape.height);
    if (!SDL_GL_CreateContext(window)) return nullptr;
    return window;
}

void restoreGameAndAssets(Midend& m, Presentation& p, SoundOpening sound)
{
    m.game.random.reseed(static_cast<unsigned>(std::time(nullptr)));
    loadGame(m.game);
    m.daily.days = loadDailyFile();
    const BoardSetting kept = loadBoardSetting();
    m.resumeDaily = kept.resumeDaily;
    m.dailyIntroSeen = kept.dailyIntroSeen;
    reopenDailyAtStart(m);
    setFrameGlState();
    loadAssets(m.game, p);
    buildBurstTables(m.game);
    buildGaugeStrip(p);
    loadSoundChoice(p);
    if (sound == SoundOpening::WithGame) openSound();
    startCheckpoints(m);
}
