/*
 * Loads the fixed-function GL state each frame relies on: projection, alpha blending and test,
 * client arrays and texture modulation.
 */
#include "frame_gl_state.h"

#include <GL/gl.h>

void setFrameGlState()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom 260 and top -220 make y grow downward over 480 units, while x spans 320.
    glOrtho(-160, 160, 260, -220, -128, 128);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.01f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}
