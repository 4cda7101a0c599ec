#include "render/screens.h"

#include <GL/gl.h>

#include "render/particles.h"

namespace {
void beginFrame()
{
    glClearColor(0.05f, 0.05f, 0.05f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, -30.0f, 0.0f);
}
}  // namespace

const FrameDrawing glFrameDrawing = {
    beginFrame, nullptr, drawParticles, nullptr, nullptr, nullptr, nullptr, nullptr,
};
