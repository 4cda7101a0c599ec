/*
 * Draws text right away with fixed-function OpenGL vertex arrays, and also appends each call to
 * the draw record when one is active. Each public function first records the call, then lays the
 * text out into a TextLayout on the stack, then draws one triangle strip. The strip is shifted
 * left by nothing, by the half advance or by the full advance for left, centred and right text.
 */
#include <GL/gl.h>

#include "game/state.h"
#include "render/draw_record.h"
#include "render/text.h"

namespace {
// One strip for the whole text; the caller has bound the font's texture and
// set the colour. shift moves the strip left by that many units.
void drawLayout(const TextLayout& layout, float shift)
{
    // A text with no drawable glyphs issues no GL calls at all.
    if (layout.vertexCount == 0) return;
    // The matrix is pushed only for aligned text and popped after the draw, so the shift never
    // carries into later draws.
    if (shift != 0.0f) {
        glPushMatrix();
        glTranslatef(-shift, 0.0f, 0.0f);
    }
    glVertexPointer(2, GL_FLOAT, 0, layout.vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, layout.texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, layout.vertexCount);
    if (shift != 0.0f) glPopMatrix();
}

void record(const Font& font, float scale, float x, const char* text, float y, TextAlign align)
{
    // A null text is not recorded, and with no active record the call only draws.
    if (drawRecord && text) drawRecord->texts.push_back({text, &font, scale, x, y, align});
}
}  // namespace

void drawText(const Font& font, float scale, float x, const char* text, float y)
{
    record(font, scale, x, text, y, TextAlign::Left);
    TextLayout layout;
    layoutText(font, scale, x, y, text, &layout);
    drawLayout(layout, 0.0f);
}

void drawTextCentered(const Font& font, float scale, float x, const char* text, float y)
{
    record(font, scale, x, text, y, TextAlign::Centre);
    TextLayout layout;
    layoutText(font, scale, x, y, text, &layout);
    // Moving left by the half advance centres the strip on x.
    drawLayout(layout, layout.halfAdvance);
}

void drawTextRight(float scale, float x, const char* text, float y)
{
    record(gameState.smallFont, scale, x, text, y, TextAlign::Right);
    TextLayout layout;
    layoutText(gameState.smallFont, scale, x, y, text, &layout);
    // Moving left by the whole advance makes the text end at x.
    drawLayout(layout, layout.advance);
}
