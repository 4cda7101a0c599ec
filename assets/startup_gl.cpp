/*
 * Runs once a GL context exists: seeds rand, calls loadGame, sets the fixed GL state and builds
 * the burst tables and gauge strip.
 */
#include "assets/startup.h"

#include <GL/gl.h>

#include <cstdlib>
#include <ctime>

#include "game/resolve.h"
#include "persist/save.h"
#include "render/gauge.h"

void startup()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    loadGame();

    glMatrixMode(GL_PROJECTION);
    // y grows downward: -220 is the top edge, 260 the bottom.
    glOrtho(-160, 160, 260, -220, -128, 128);
    glMatrixMode(GL_MODELVIEW);

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.01f);

    glEnableClientState(GL_VERTEX_ARRAY);
    buildBurstTables();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    buildGaugeStrip();
}
