/*
 * Draws quads straight with GL, each as a four-vertex triangle strip from client arrays. It offers
 * matching bind helpers for pictures and fonts, and loads the mirrored text frame. When drawRecord
 * is set, every quad also logs its bound texture, corners and texture coordinates.
 */
#include "render/quad_gl.h"

#include <GL/gl.h>

#include "render/draw_record.h"

void drawQuad(float x1, float y1, float x2, float y2) { drawQuadPart(x1, y1, x2, y2, 0.0f, 1.0f, 1.0f, 0.0f); }

void drawQuadPart(float x1, float y1, float x2, float y2, float sLeft, float tTop, float sRight, float tBottom)
{
    // The order top-left, top-right, bottom-left, bottom-right lets the strip cover the quad with
    // two triangles.
    const float vertices[8] = {x1, y1, x2, y1, x1, y2, x2, y2};
    const float texCoords[8] = {sLeft, tTop, sRight, tTop, sLeft, tBottom, sRight, tBottom};
    if (drawRecord) {
        GLint bound = 0;
        // Asks GL which texture is bound so the record holds what this quad actually drew with.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        drawRecord->quads.push_back({static_cast<unsigned>(bound), x1, y1, x2, y2, sLeft, tTop, sRight, tBottom});
    }
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    // Set even for plain quads: the array is enabled and GL reads it.
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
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
