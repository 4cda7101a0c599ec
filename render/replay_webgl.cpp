// Draws a display list with WebGL (OpenGL ES 2.0 shaders): the page's
// replayer, where the desktop has replay_gl.cpp. It draws what the desktop
// draws with its savings off, and must keep equal with it: the projection,
// the model-view commands, GL_MODULATE colouring, the alpha test, the
// blending, the frame's clears and scissor, and the particles' smooth
// points (docs/HACKING.md). A frame is built on the CPU into one vertex
// buffer and drawn in a few calls; every command before the next texture
// or scissor change goes into one draw. The particles go to the GPU as the
// list holds them, in one buffer and one draw.
#include "render/replay.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "render/quad.h"
#include "render/text.h"

namespace {
ReplayReport report;

// Position in clip space, texture coordinates, colour: what GL 1.1 gives a
// fragment after its matrices and glColor.
struct Vertex {
    float x, y, s, t;
    float r, g, b, a;
};

enum class StepKind { Frame, Triangles, Lines, Points, Scissor, ScissorEnd };
struct Step {
    explicit Step(StepKind k) : kind(k) {}
    StepKind kind;
    GLuint texture = 0;
    int first = 0;
    int count = 0;
    int rect[4] = {};
    Viewport frame;
    // Points: the list's own positions and colours, and the model-view and
    // projection as clip = position * xform.xy + xform.zw.
    const float* xy = nullptr;
    const uint8_t* rgba = nullptr;
    float xform[4] = {};
};

// The triangles' program: GL_MODULATE and the alpha test of
// setFrameGlState() on the desktop.
const char* const kVertexShader = R"(
attribute vec2 position;
attribute vec2 texCoord;
attribute vec4 color;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
    vTexCoord = texCoord;
    vColor = color;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";
// Texture coordinates reach across pictures up to 1024 texels: highp where
// the phone has it, so a texel is never missed by half.
const char* const kFragmentShader = R"(
precision mediump float;
#ifdef GL_FRAGMENT_PRECISION_HIGH
varying highp vec2 vTexCoord;
#else
varying vec2 vTexCoord;
#endif
varying vec4 vColor;
uniform sampler2D picture;
void main() {
    vec4 c = vColor * texture2D(picture, vTexCoord);
    if (c.a <= 0.01) discard;
    gl_FragColor = c;
}
)";
// Round points: a pixel whose centre lies within the disc is covered, and
// coverage fades to nothing over the half pixel beyond its edge. Closest
// to Mesa's smooth points of the desktop's size, which cover the pixels
// near their centre fully (tests/web measures it); the sprite leaves a
// pixel to spare on every side.
const char* const kPointVertexShader = R"(
attribute vec2 position;
attribute vec4 color;
uniform vec4 transform;
uniform mediump float spriteSize;  // the fragment shader's precision: one uniform
varying vec4 vColor;
void main() {
    vColor = color;
    gl_PointSize = spriteSize;
    gl_Position = vec4(position * transform.xy + transform.zw, 0.0, 1.0);
}
)";
const char* const kPointFragmentShader = R"(
precision mediump float;
uniform float spriteSize;
uniform float radius;
varying vec4 vColor;
void main() {
    float fromCentre = length(gl_PointCoord - 0.5) * spriteSize;
    float coverage = clamp(2.0 * (radius + 0.5 - fromCentre), 0.0, 1.0);
    float alpha = vColor.a * coverage;
    if (alpha <= 0.01) discard;
    gl_FragColor = vec4(vColor.rgb, alpha);
}
)";

enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

// The desktop's points are 1.5 pixels wide in a picture of the design size.
constexpr float kPointDiameter = 1.5f;

struct Gl {
    GLuint program = 0;
    GLuint pointProgram = 0;
    GLint pointSpriteSize = -1;
    GLint pointRadius = -1;
    GLint pointTransform = -1;
    GLuint vertexBuffer = 0;
    GLuint pointBuffer = 0;
    GLuint white = 0;  // texture name 0: untextured, as GL 1.1 draws it
    GLuint bound = 0;  // within a frame
    size_t vertexBufferBytes = 0;
    size_t pointBufferBytes = 0;
} gl;

// This frame, built before any of it is drawn.
std::vector<Vertex> vertices;
std::vector<Step> steps;

GLuint compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint link(const char* vertex, const char* fragment, bool textured)
{
    const GLuint program = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kPosition, "position");
    if (textured) glBindAttribLocation(program, kTexCoord, "texCoord");
    glBindAttribLocation(program, kColor, "color");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// The model-view matrix the commands build: only scales and translations,
// then the projection of setFrameGlState(), glOrtho(-160, 160, 260, -220).
struct Transform {
    float sx = 1.0f, sy = 1.0f, tx = 0.0f, ty = 0.0f;
    float clipX(float x) const { return (sx * x + tx) / 160.0f; }
    float clipY(float y) const { return (20.0f - (sy * y + ty)) / 240.0f; }
};

struct Builder {
    explicit Builder(const DisplayList& l) : list(l) {}
    const DisplayList& list;
    Transform m;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLuint texture = 0;
    Viewport frame;

    Step& drawStep(StepKind kind)
    {
        const GLuint tex = texture ? texture : gl.white;
        const int at = static_cast<int>(vertices.size());
        if (!steps.empty()) {
            Step& last = steps.back();
            if (last.kind == kind && kind == StepKind::Triangles && last.texture == tex) return last;
        }
        Step s(kind);
        s.texture = tex;
        s.first = at;
        steps.push_back(s);
        return steps.back();
    }

    void vertex(float x, float y, float s, float t, float shift = 0.0f)
    {
        vertices.push_back(Vertex{m.clipX(x - shift), m.clipY(y), s, t, color[0], color[1], color[2], color[3]});
    }

    // A strip as separate triangles, leaving out those of no area: the same
    // fragments, and one draw with everything around it.
    void strip(const float* xy, const float* st, int count, float shift = 0.0f)
    {
        if (count < 3) return;
        Step& s = drawStep(StepKind::Triangles);
        int added = 0;
        for (int k = 0; k + 2 < count; ++k) {
            const float* a = xy + 2 * k;
            const float area = (a[2] - a[0]) * (a[5] - a[1]) - (a[4] - a[0]) * (a[3] - a[1]);
            if (area == 0.0f) continue;
            for (int v = k; v < k + 3; ++v) vertex(xy[2 * v], xy[2 * v + 1], st[2 * v], st[2 * v + 1], shift);
            added += 3;
        }
        s.count += added;
    }

    void quad(const float* f)
    {
        const float xy[8] = {f[0], f[1], f[2], f[1], f[0], f[3], f[2], f[3]};
        const float st[8] = {f[4], f[5], f[6], f[5], f[4], f[7], f[6], f[7]};
        strip(xy, st, 4);
    }

    void text(const DrawCommand& c)
    {
        static TextLayout layout;
        layoutText(*list.font(c), c.f[0], c.f[1], c.f[2], list.text(c), &layout);
        const TextAlign align = static_cast<TextAlign>(c.i[2]);
        const float shift = align == TextAlign::Centre ? layout.halfAdvance
                            : align == TextAlign::Right ? layout.advance
                                                        : 0.0f;
        strip(layout.vertices, layout.texCoords, layout.vertexCount, shift);
    }

    void pointsStep(const DrawCommand& c)
    {
        const int count = c.i[2];
        if (count <= 0) return;
        const float* xy = &list.floats[size_t(c.i[0])];
        const uint8_t* rgba = &list.bytes[size_t(c.i[1])];
        Step s(StepKind::Points);
        s.count = count;
        s.xy = xy;
        s.rgba = rgba;
        const float xform[4] = {m.sx / 160.0f, -m.sy / 240.0f, m.tx / 160.0f, (20.0f - m.ty) / 240.0f};
        std::memcpy(s.xform, xform, sizeof xform);
        steps.push_back(s);
    }

    void outline(const float* f)
    {
        const GLuint saved = texture;
        texture = 0;
        Step& s = drawStep(StepKind::Lines);
        vertex(f[0], f[1], 0.0f, 0.0f);
        vertex(f[2], f[1], 0.0f, 0.0f);
        vertex(f[2], f[3], 0.0f, 0.0f);
        vertex(f[0], f[3], 0.0f, 0.0f);
        s.count = 4;
        texture = saved;
    }

    void run()
    {
        const bool covered = list.backdrop >= 0 && list.commands[size_t(list.backdrop)].i[0] != 0;
        for (size_t k = 0; k < list.commands.size(); ++k) {
            const DrawCommand& c = list.commands[k];
            switch (c.op) {
            case DrawOp::Frame: {
                frame = list.viewport(c);
                Step s(StepKind::Frame);
                s.frame = frame;
                steps.push_back(s);
                // Nothing of the play screen shows under a page that covers it.
                if (covered) k = size_t(list.backdrop) - 1;
                break;
            }
            case DrawOp::Color: std::memcpy(color, c.f, sizeof color); break;
            case DrawOp::Bind: texture = static_cast<GLuint>(c.i[0]); break;
            case DrawOp::Quad: quad(c.f); break;
            case DrawOp::Text: text(c); break;
            case DrawOp::Identity: m = Transform{}; break;
            case DrawOp::Translate:
                m.tx += m.sx * c.f[0];
                m.ty += m.sy * c.f[1];
                break;
            case DrawOp::Scale:
                m.sx *= c.f[0];
                m.sy *= c.f[1];
                break;
            case DrawOp::Strip: {
                const float* xy = &list.floats[size_t(c.i[0])];
                strip(xy, xy + 2 * size_t(c.i[1]), c.i[1]);
                break;
            }
            case DrawOp::Points: pointsStep(c); break;
            case DrawOp::Outline: outline(c.f); break;
            case DrawOp::Scissor: {
                Step s(StepKind::Scissor);
                std::memcpy(s.rect, c.i, sizeof s.rect);
                steps.push_back(s);
                break;
            }
            case DrawOp::ScissorEnd: steps.push_back(Step(StepKind::ScissorEnd)); break;
            case DrawOp::Backdrop: {
                m = Transform{};
                if (covered) break;
                const float darken[4] = {0.0f, 0.0f, 0.0f, 0.8f};
                std::memcpy(color, darken, sizeof color);
                texture = 0;
                constexpr float screen[8] = {kScreenLeft, kScreenTop, kScreenRight, kScreenBottom,
                                             0.0f,        1.0f,       1.0f,         0.0f};
                quad(screen);
                break;
            }
            case DrawOp::Background: break;  // the commands after it draw the picture
            }
        }
    }
};

// GL's viewport and scissor count from the window's bottom-left corner.
int glY(const Viewport& v) { return v.windowHeight - v.y - v.height; }
bool hasBars(const Viewport& v) { return v.width != v.windowWidth || v.height != v.windowHeight; }

void frameScissor(const Viewport& v)
{
    // With bars the scissor stays on: points at the picture's edge must not
    // spill onto them.
    if (hasBars(v)) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(v.x, glY(v), v.width, v.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void startFrame(const Viewport& v)
{
    glDisable(GL_SCISSOR_TEST);
    if (hasBars(v)) {
        glViewport(0, 0, v.windowWidth, v.windowHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    frameScissor(v);
    glViewport(v.x, glY(v), v.width, v.height);
    glClearColor(0.05f, 0.05f, 0.05f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void bindTexture(GLuint name)
{
    if (name == gl.bound) return;
    glBindTexture(GL_TEXTURE_2D, name);
    gl.bound = name;
}

// Grows a buffer by doubling, so that a frame rarely reallocates it;
// `needed` when more will follow the `bytes` written at its start.
void upload(GLuint buffer, size_t& capacity, const void* data, size_t bytes, size_t needed = 0)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    needed = std::max(needed, bytes);
    if (needed > capacity) {
        capacity = std::max(needed, 2 * capacity);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void useTriangleProgram()
{
    glUseProgram(gl.program);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vertexBuffer);
    glEnableVertexAttribArray(kTexCoord);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, s)));
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
}

void drawSteps()
{
    if (!vertices.empty()) upload(gl.vertexBuffer, gl.vertexBufferBytes, vertices.data(), vertices.size() * sizeof(Vertex));
    useTriangleProgram();
    // Pictures are uploaded between frames, which binds them.
    gl.bound = 0;
    Viewport frame;
    for (const Step& s : steps) {
        switch (s.kind) {
        case StepKind::Frame:
            frame = s.frame;
            startFrame(frame);
            break;
        case StepKind::Triangles:
        case StepKind::Lines:
            bindTexture(s.texture);
            glDrawArrays(s.kind == StepKind::Lines ? GL_LINE_LOOP : GL_TRIANGLES, s.first, s.count);
            break;
        case StepKind::Points: {
            glUseProgram(gl.pointProgram);
            const float diameter = kPointDiameter * static_cast<float>(frame.width) / kDesignWidth;
            glUniform1f(gl.pointRadius, diameter / 2.0f);
            glUniform1f(gl.pointSpriteSize, std::ceil(diameter) + 2.0f);
            glUniform4fv(gl.pointTransform, 1, s.xform);
            // Straight from the list: positions, then colours, in one buffer.
            const size_t positionBytes = size_t(s.count) * 2 * sizeof(float);
            upload(gl.pointBuffer, gl.pointBufferBytes, s.xy, positionBytes, positionBytes + size_t(s.count) * 4);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(positionBytes), s.count * 4, s.rgba);
            glDisableVertexAttribArray(kTexCoord);
            glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, reinterpret_cast<const void*>(positionBytes));
            glDrawArrays(GL_POINTS, 0, s.count);
            useTriangleProgram();
            break;
        }
        case StepKind::Scissor:
            glEnable(GL_SCISSOR_TEST);
            glScissor(s.rect[0], s.rect[1], s.rect[2], s.rect[3]);
            break;
        case StepKind::ScissorEnd: frameScissor(frame); break;
        }
    }
}
}  // namespace

void replay(const DisplayList& list)
{
    vertices.clear();
    steps.clear();
    Builder builder(list);
    builder.run();
    report.frames += 1;
    report.playScreenDrawn = !(list.backdrop >= 0 && list.commands[size_t(list.backdrop)].i[0] != 0);
    drawSteps();
}

const ReplayReport& replayReport() { return report; }

// The page draws every command: no stencil, nothing composited.
void askForReplayBuffers() {}
void setReplaySavings(bool) {}

// Also after a lost context is restored: everything made here is made again.
void setFrameGlState()
{
    gl = Gl{};
    gl.program = link(kVertexShader, kFragmentShader, true);
    glUseProgram(gl.program);
    glUniform1i(glGetUniformLocation(gl.program, "picture"), 0);
    gl.pointProgram = link(kPointVertexShader, kPointFragmentShader, false);
    gl.pointSpriteSize = glGetUniformLocation(gl.pointProgram, "spriteSize");
    gl.pointRadius = glGetUniformLocation(gl.pointProgram, "radius");
    gl.pointTransform = glGetUniformLocation(gl.pointProgram, "transform");
    glGenBuffers(1, &gl.vertexBuffer);
    glGenBuffers(1, &gl.pointBuffer);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &gl.white);
    glBindTexture(GL_TEXTURE_2D, gl.white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    glEnable(GL_BLEND);
    // The page's canvas stays opaque: blending never lowers its alpha.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}
