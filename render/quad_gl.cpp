#include "render/quad_gl.h"

#include <GL/gl.h>

namespace {
// t = 1 is the picture's top edge.
const float kQuadTexCoords[8] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
}  // namespace

void drawQuad(float x1, float y1, float x2, float y2)
{
    const float vertices[8] = {x1, y1, x2, y1, x1, y2, x2, y2};
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    // Set even for plain quads: the array is enabled and GL reads it.
    glTexCoordPointer(2, GL_FLOAT, 0, kQuadTexCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

bool bindPicture(const std::unique_ptr<Texture>& picture)
{
    if (!picture) return false;
    glBindTexture(GL_TEXTURE_2D, picture->textureName);
    return true;
}

void drawPlainQuad(float x1, float y1, float x2, float y2)
{
    glBindTexture(GL_TEXTURE_2D, 0);
    drawQuad(x1, y1, x2, y2);
}

void bindFont(const Font& font)
{
    if (font.glyphs.empty()) return;
    glBindTexture(GL_TEXTURE_2D, font.textureName);
}

void loadTextFrame()
{
    glLoadIdentity();
    glScalef(1.0f, -1.0f, 1.0f);
}
