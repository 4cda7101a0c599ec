/*
 * Records the screens' drawing helpers into the frame's display list: textured and plain quads,
 * texture binds for pictures and fonts, and the mirrored frame text is placed in. recordShownParts
 * maps the 320 by 480 drawing frame onto the recording viewport's pixels. It turns each of the
 * texture's shown texel rectangles into a pixel box clamped to that frame, then draws the whole
 * quad once per box under a scissor. It ends with a single scissor end.
 */
#include "render/quad.h"

#include <algorithm>
#include <cmath>

#include "render/display_list.h"

namespace {
// The first pixel whose centre lies at or after `edge`.
int firstPixelFrom(double edge) { return static_cast<int>(std::ceil(edge - 0.5)); }
}  // namespace

// Full texture range, with t = 1 at y1, so the picture's top lands on the quad's top edge.
void recordPicture(float x1, float y1, float x2, float y2) { recordPicturePart(x1, y1, x2, y2, 0.0f, 1.0f, 1.0f, 0.0f); }

void recordPicturePart(float x1, float y1, float x2, float y2, float sLeft, float tTop, float sRight, float tBottom)
{
    recordQuad(x1, y1, x2, y2, sLeft, tTop, sRight, tBottom);
}

bool bindPicture(const std::unique_ptr<Texture>& picture)
{
    if (!picture) return false;
    recordBind(picture->textureName, picture->upload);
    return true;
}

void recordPlainQuad(float x1, float y1, float x2, float y2)
{
    // Binding name 0 first keeps the quad from showing whatever texture was bound before.
    recordBind(0, 0);
    recordPicture(x1, y1, x2, y2);
}

void bindFont(const Font& font)
{
    if (font.glyphs.empty()) return;
    recordBind(font.textureName, font.upload);
}

void loadTextFrame()
{
    recordIdentity();
    recordScale(1.0f, -1.0f);
}

void recordShownParts(const std::unique_ptr<Texture>& picture, float x1, float y1, float x2, float y2)
{
    if (!bindPicture(picture)) return;
    const Texture& texture = *picture;
    // With no shown parts, or a zero size that would divide by zero below, the whole quad is drawn
    // once.
    if (!texture.covered || texture.width == 0 || texture.height == 0) {
        recordPicture(x1, y1, x2, y2);
        return;
    }
    // Drawing frame to drawable pixels (top-left origin).
    const Viewport& frame = recordingViewport();
    // Pixels per drawing unit: a 640 pixel wide viewport gives unitX = 2, so x1 = -160 maps to
    // frame.x.
    const double unitX = frame.width / 320.0;
    const double unitY = frame.height / 480.0;
    const double left = frame.x + (x1 - kScreenLeft) * unitX;
    const double right = frame.x + (x2 - kScreenLeft) * unitX;
    const double top = frame.y + (y1 - kScreenTop) * unitY;
    const double bottom = frame.y + (y2 - kScreenTop) * unitY;
    const int frameRight = frame.x + frame.width;
    const int frameBottom = frame.y + frame.height;

    for (const TexelRect& part : texture.shownParts) {
        // A part on the picture's edge reaches the frame's edge: nothing is
        // drawn beyond the quad, and no rounding can cut its last pixels.
        const int px0 = part.x0 == 0 ? frame.x : firstPixelFrom(left + (right - left) * part.x0 / texture.width);
        // For example, a 64 texel wide texture on a quad spanning pixels 0 to 128 puts x1 = 16 at
        // 0 + 128 × 16 / 64 = 32, and ceil(31.5) = 32.
        const int px1 = part.x1 >= texture.width ? frameRight
                                                 : firstPixelFrom(left + (right - left) * part.x1 / texture.width);
        // Row 0 of the picture is its bottom.
        const int py0 = part.y1 >= texture.height
                            ? frame.y
                            : firstPixelFrom(bottom - (bottom - top) * part.y1 / texture.height);
        // A part starting at texel row 0 sits on the picture's bottom, so it reaches the frame's
        // bottom edge.
        const int py1 = part.y0 == 0 ? frameBottom
                                     : firstPixelFrom(bottom - (bottom - top) * part.y0 / texture.height);
        const int x0 = std::max(px0, frame.x);
        const int x1c = std::min(px1, frameRight);
        const int y0 = std::max(py0, frame.y);
        const int y1c = std::min(py1, frameBottom);
        // Boxes left empty after clamping, or lying wholly outside the frame, add no scissored
        // draw.
        if (x1c <= x0 || y1c <= y0) continue;
        // GL counts scissor rows from the window's bottom: with windowHeight 480 and rows 100 to
        // 150, the box starts at 330 and is 50 high.
        recordScissor(x0, frame.windowHeight - y1c, x1c - x0, y1c - y0);
        recordPicture(x1, y1, x2, y2);
    }
    recordScissorEnd();
}
