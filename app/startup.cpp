#include "app/startup.h"

#include <cstdlib>
#include <ctime>

#include "app/checkpoint.h"
#include "app/sound.h"
#include "app/window.h"
#include "assets/startup.h"
#include "game/resolve.h"
#include "persist/save.h"
#include "render/gauge.h"
#include "render/replay.h"
#include "render/still_layers.h"

SDL_Window* openGameWindow()
{
    askForStencil();
    SDL_Window* window = SDL_CreateWindow("Quarv", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 480, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) return nullptr;
    setGameWindow(window);
    if (!SDL_GL_CreateContext(window)) return nullptr;
    return window;
}

void startGame()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    loadGame();
    setFrameGlState();
    loadAssets();
    buildBurstTables();
    buildGaugeStrip();
    startSound();
    resetCheckpoints();
}
