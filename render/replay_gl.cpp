#include "render/replay.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include "game/state.h"
#include "render/filtered_background.h"
#include "render/kept_play_screen.h"
#include "render/quad.h"
#include "render/screen_copy.h"
#include "render/still_layers.h"
#include "render/text.h"

namespace {
ReplayReport report;
bool savings = true;    // the test hook's switch
bool compositeAllowed = true;  // QUARV_COMPOSITE=0 leaves the composite out
bool keptLastFrame = false;  // the last frame kept or showed the kept play screen

// `clear`: false when the kept play screen will replace every pixel.
void startFrameGl(const Viewport& v, bool clear)
{
    // GL's window origin is the bottom-left corner.
    const int glY = v.windowHeight - v.y - v.height;
    const bool bars = v.width != v.windowWidth || v.height != v.windowHeight;
    if (bars) {
        // Scissor stays on for the frame: smoothed points at the picture's
        // edge must not spill onto the bars.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, v.windowWidth, v.windowHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(v.x, glY, v.width, v.height);
    } else {
        // A scissor box left from a letterboxed frame must not clip this clear.
        glDisable(GL_SCISSOR_TEST);
    }
    glViewport(v.x, glY, v.width, v.height);
    glClearColor(0.05f, 0.05f, 0.05f, 1.0f);
    if (clear) glClear(GL_COLOR_BUFFER_BIT);
}

void quadGl(const float* f)
{
    const float vertices[8] = {f[0], f[1], f[2], f[1], f[0], f[3], f[2], f[3]};
    const float texCoords[8] = {f[4], f[5], f[6], f[5], f[4], f[7], f[6], f[7]};
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    // Set even for plain quads: the array is enabled and GL reads it.
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// One strip for the whole text, shifted left by its alignment.
void textGl(const DisplayList& list, const DrawCommand& c)
{
    const Font* font = list.font(c);
    TextLayout layout;
    layoutText(*font, c.f[0], c.f[1], c.f[2], list.text(c), &layout);
    if (layout.vertexCount == 0) return;
    const TextAlign align = static_cast<TextAlign>(c.i[2]);
    const float shift = align == TextAlign::Centre ? layout.halfAdvance
                        : align == TextAlign::Right ? layout.advance
                                                    : 0.0f;
    if (shift != 0.0f) {
        glPushMatrix();
        glTranslatef(-shift, 0.0f, 0.0f);
    }
    glVertexPointer(2, GL_FLOAT, 0, layout.vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, layout.texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, layout.vertexCount);
    if (shift != 0.0f) glPopMatrix();
}

void pointsGl(const DisplayList& list, const DrawCommand& c)
{
    // Desktop GL draws points untextured with texture 0 bound; the GL
    // emulation on WebGL drew them black. Texturing off says it for both.
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, &list.floats[size_t(c.i[0])]);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, &list.bytes[size_t(c.i[1])]);
    // Nothing else draws points, so the smoothing may stay on.
    glPointSize(1.5f);
    glEnable(GL_POINT_SMOOTH);
    // Never an empty draw: Mesa drops the colour set after an empty draw
    // from a colour array.
    glDrawArrays(GL_POINTS, 0, c.i[2]);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

void outlineGl(const DrawCommand& c)
{
    const float* f = c.f;
    const float box[8] = {f[0], f[1], f[2], f[1], f[2], f[3], f[0], f[3]};
    static const float boxTex[8] = {};
    glDisable(GL_TEXTURE_2D);
    glVertexPointer(2, GL_FLOAT, 0, box);
    glTexCoordPointer(2, GL_FLOAT, 0, boxTex);
    glDrawArrays(GL_LINE_LOOP, 0, 4);
    glEnable(GL_TEXTURE_2D);
}

// The opaque background's texture, from the Bind after its marker, when
// replay may draw it from the filtered copy.
const DrawCommand* filterableBackground(const DisplayList& list, size_t marker)
{
    const DrawCommand& c = list.commands[marker];
    if (c.i[1] == 0 || c.i[0] == 0 || marker + 1 >= list.commands.size()) return nullptr;
    const DrawCommand& bind = list.commands[marker + 1];
    return bind.op == DrawOp::Bind ? &bind : nullptr;
}

// Filters the background over this frame's pixels when its copy does not fit yet.
void prepareBackground(const DisplayList& list, const Viewport& frame)
{
    for (size_t k = size_t(list.backdrop); k < list.commands.size(); ++k) {
        if (list.commands[k].op != DrawOp::Background) continue;
        const DrawCommand* bind = filterableBackground(list, k);
        if (!bind) return;
        const uint32_t name = static_cast<uint32_t>(bind->i[0]);
        const uint32_t upload = static_cast<uint32_t>(bind->i[1]);
        if (!filteredBackgroundFits(name, upload, frame)) filterBackground(name, upload, frame);
        return;
    }
}

// The whole screen, untextured (texture coordinates as any quad's).
constexpr float kDarkenedScreen[8] = {kScreenLeft, kScreenTop, kScreenRight, kScreenBottom, 0.0f, 1.0f, 1.0f, 0.0f};
}  // namespace

namespace {
bool drawsPixels(DrawOp op)
{
    return op == DrawOp::Quad || op == DrawOp::Text || op == DrawOp::Strip || op == DrawOp::Points ||
           op == DrawOp::Outline;
}

// One list's replay: the whole list, or a part of it again while the
// overlay's upper layers are composited.
struct Replay {
    const DisplayList& list;
    bool cheap;
    bool composite;  // cheap, and the still layers may be composited
    bool covered;
    bool fromCopy;
    bool keptBefore;
    Viewport frame;
    const PixelArea* open = nullptr;  // beneath the composite, where anything shows
    bool layersFit = false;  // the composite draws this frame's layers (found at the backdrop)

    void run(size_t from, size_t to, bool nested);
    const PixelArea* openUnderLayers(size_t backdrop);
    void setState(size_t from, size_t to);
    bool upperLayersFromComposite(size_t upper);
};

void Replay::run(size_t from, size_t to, bool nested)
{
    const bool backdrop = list.backdrop >= 0;
    for (size_t k = from; k < to; ++k) {
        const DrawCommand& c = list.commands[k];
        switch (c.op) {
        case DrawOp::Frame:
            frame = list.viewport(c);
            startFrameGl(frame, !fromCopy);
            // Not in the first overlay frame, which would then show later.
            if (cheap && backdrop && !covered && keptBefore) prepareBackground(list, frame);
            if (fromCopy || covered) k = size_t(list.backdrop) - 1;
            break;
        case DrawOp::Color: glColor4f(c.f[0], c.f[1], c.f[2], c.f[3]); break;
        case DrawOp::Bind: glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(c.i[0])); break;
        case DrawOp::Quad: quadGl(c.f); break;
        case DrawOp::Text: textGl(list, c); break;
        case DrawOp::Identity: glLoadIdentity(); break;
        case DrawOp::Translate: glTranslatef(c.f[0], c.f[1], 0.0f); break;
        case DrawOp::Scale: glScalef(c.f[0], c.f[1], 1.0f); break;
        case DrawOp::Strip:
            glVertexPointer(2, GL_FLOAT, 0, &list.floats[size_t(c.i[0])]);
            glTexCoordPointer(2, GL_FLOAT, 0, &list.floats[size_t(c.i[0]) + 2 * size_t(c.i[1])]);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, c.i[1]);
            break;
        case DrawOp::Points: pointsGl(list, c); break;
        case DrawOp::Outline: outlineGl(c); break;
        case DrawOp::Scissor:
            glEnable(GL_SCISSOR_TEST);
            glScissor(c.i[0], c.i[1], c.i[2], c.i[3]);
            break;
        case DrawOp::ScissorEnd: restoreFrameScissor(frame); break;
        case DrawOp::Backdrop:
            // In the overlay's frame, also when the play screen was skipped.
            glLoadIdentity();
            if (covered) break;
            if (fromCopy) {
                if (!nested) {
                    open = openUnderLayers(k);
                    report.onlyWhereShowing = open != nullptr;
                }
                drawKeptPlayScreen(frame, nested ? nullptr : open);
                keptLastFrame = true;
                break;
            }
            glColor4f(0.0f, 0.0f, 0.0f, 0.8f);
            glBindTexture(GL_TEXTURE_2D, 0);
            quadGl(kDarkenedScreen);
            if (cheap) {
                keepPlayScreen(list, frame);
                keptLastFrame = true;
            }
            break;
        case DrawOp::Background: {
            const DrawCommand* bind = cheap ? filterableBackground(list, k) : nullptr;
            if (!bind) break;  // the commands after the marker draw it
            const uint32_t name = static_cast<uint32_t>(bind->i[0]);
            const uint32_t upload = static_cast<uint32_t>(bind->i[1]);
            if (!filteredBackgroundFits(name, upload, frame)) break;
            drawFilteredBackground(frame, nested ? nullptr : open);
            report.backgroundFromCopy = true;
            k += size_t(c.i[0]);
            if (!nested && upperLayersFromComposite(k + 1)) k = to;
            break;
        }
        }
    }
}

// While this frame's layers come from their composite, the play screen and
// the background need drawing only where the composite lets them show.
const PixelArea* Replay::openUnderLayers(size_t backdrop)
{
    if (!composite) return nullptr;
    for (size_t k = backdrop; k < list.commands.size(); ++k) {
        const DrawCommand& c = list.commands[k];
        if (c.op != DrawOp::Background) continue;
        const DrawCommand* bind = filterableBackground(list, k);
        if (!bind || !filteredBackgroundFits(static_cast<uint32_t>(bind->i[0]), static_cast<uint32_t>(bind->i[1]), frame))
            return nullptr;
        layersFit = stillLayersFit(list, k + size_t(c.i[0]) + 1, frame);
        return layersFit ? stillLayersOpenArea() : nullptr;
    }
    return nullptr;
}

// The GL state the commands leave, without drawing.
void Replay::setState(size_t from, size_t to)
{
    for (size_t k = from; k < to; ++k) {
        const DrawCommand& c = list.commands[k];
        if (c.op == DrawOp::Backdrop) {
            glLoadIdentity();
        } else if (c.op != DrawOp::Frame && c.op != DrawOp::Background && !drawsPixels(c.op)) {
            run(k, k + 1, true);
        }
    }
}

// The layers over the background from their composite, once it is built
// and checked; then only their GL state is set, as drawing them leaves it.
bool Replay::upperLayersFromComposite(size_t upper)
{
    const size_t count = list.commands.size();
    if (!fromCopy || !composite) return false;
    // Asked at the backdrop, which every frame drawn from the copy passes first.
    if (!layersFit) {
        if (!stillLayersWorthBuilding(list, upper, frame)) return false;
        // The layers start from the state the commands before them leave.
        buildStillLayers(
            list, upper, frame, [&] { run(size_t(list.backdrop), upper, true); },
            [&] {
                setState(size_t(list.backdrop), upper);
                run(upper, count, true);
            });
        return true;
    }
    drawStillLayers(frame);
    report.layersFromComposite = true;
    setState(upper, count);
    return true;
}
}  // namespace

void replay(const DisplayList& list)
{
    const bool cheap = savings;
    const bool backdrop = list.backdrop >= 0;
    const bool covered = backdrop && list.commands[size_t(list.backdrop)].i[0] != 0;
    // The play screen under an overlay comes from the kept copy while it
    // fits, and is not drawn at all under a page that covers it.
    const bool fromCopy = backdrop && cheap && !covered && keptPlayScreenFits(list);
    Replay r{list, cheap, cheap && compositeAllowed, covered, fromCopy, keptLastFrame, Viewport{}};
    keptLastFrame = false;
    report.frames += 1;
    report.playScreenDrawn = !fromCopy && !covered;
    report.backgroundFromCopy = false;
    report.layersFromComposite = false;
    report.onlyWhereShowing = false;
    r.run(0, list.commands.size(), false);
}

const ReplayReport& replayReport() { return report; }

void askForReplayBuffers()
{
    const char* setting = std::getenv("QUARV_COMPOSITE");
    compositeAllowed = !(setting && std::strcmp(setting, "0") == 0);
    if (compositeAllowed) askForStencil();
}

void setReplaySavings(bool enabled) { savings = enabled; }

void setFrameGlState()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-160, 160, 260, -220, -128, 128);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.01f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The integer form: GL emulations on WebGL ignore the float one.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}
