#include "render/particles.h"

#include <GL/gl.h>

#include "game/state.h"

void drawParticles()
{
    const GameState& gs = gameState;
    glColor3f(1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Points carry their own colours and no texture coordinates. Desktop GL
    // draws them untextured with texture 0 bound; the GL emulation on WebGL
    // drew them black. Texturing off says it for both.
    glDisable(GL_TEXTURE_2D);

    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, gs.particlePositions);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, gs.particleColors);

    // Nothing else draws points, so the smoothing may stay on.
    glPointSize(1.5f);
    glEnable(GL_POINT_SMOOTH);

    // Mesa drops the colour set after an empty draw from a colour array and
    // keeps the lane markers' blue for the board, so skip empty draws.
    if (gs.particleCount > 0) glDrawArrays(GL_POINTS, 0, gs.particleCount);

    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
}
