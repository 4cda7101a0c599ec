#pragma once
// What a frame draws, as plain data: the drawing steps append commands to
// the list being recorded, and one GL file (replay_gl.cpp) replays a list.
// Two equal lists draw the same picture, so a frame whose list equals the
// one on screen needs neither drawing nor showing. The list is the
// picture: nothing else describes what the drawing reads.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/font.h"
#include "render/viewport.h"

enum class TextAlign : int32_t { Left, Centre, Right };

enum class DrawOp : int32_t {
    Frame,        // letterbox, clear, viewport: i = the Viewport's six fields
    Color,        // f[0..3] = red, green, blue, alpha
    Bind,         // i[0] = texture name (0: none), i[1] = its upload number
    Quad,         // f = x1, y1, x2, y2 (top-left, bottom-right), sLeft, tTop, sRight, tBottom
    Text,         // i[0..1] = the font's address, i[2] = align, i[3..4] = chars; f = scale, x, y
    Identity,     // model-view = identity
    Translate,    // f[0..1]
    Scale,        // f[0..1]
    Strip,        // a textured triangle strip: i[0] = first float, i[1] = vertex count
    Points,       // coloured smooth points: i[0] = first float, i[1] = first byte, i[2] = count
    Outline,      // an untextured line loop round f[0..3] = x1, y1, x2, y2
    Scissor,      // drawable pixels, GL origin: i = x, y, width, height
    ScissorEnd,   // back to the frame's own scissor (or none)
    Backdrop,     // the play screen above ends; darken it (i[0] = 1: a page covers it all)
    Background,   // the tinted background picture over the screen, bound before
};

struct DrawCommand {
    DrawOp op;
    int32_t i[6];
    float f[8];
};

struct DisplayList {
    std::vector<DrawCommand> commands;
    std::vector<float> floats;     // strip and point data
    std::vector<uint8_t> bytes;    // texts' characters, points' colours
    // Index of the Backdrop command, or -1: the commands before it draw the
    // play screen that an overlay shows darkened.
    int32_t backdrop = -1;

    void clear();
    bool operator==(const DisplayList& other) const;
    bool operator!=(const DisplayList& other) const { return !(*this == other); }
    // True when both lists draw the same play screen under their backdrop.
    bool samePlayScreen(const DisplayList& other) const;

    // Readers for replay and tests.
    const char* text(const DrawCommand& c) const { return reinterpret_cast<const char*>(&bytes[c.i[3]]); }
    const Font* font(const DrawCommand& c) const;
    Viewport viewport(const DrawCommand& c) const;
};

// --- recording, used by the drawing steps ---

// The list the drawing steps append to, and where its picture goes.
DisplayList& recordingList();
const Viewport& recordingViewport();

void recordFrame(const Viewport& viewport);
void recordColor(float red, float green, float blue, float alpha);
void recordBind(uint32_t textureName, uint32_t upload);
void recordQuad(float x1, float y1, float x2, float y2, float sLeft, float tTop, float sRight, float tBottom);
void recordText(const Font& font, float scale, float x, float y, const char* text, TextAlign align);
void recordIdentity();
void recordTranslate(float x, float y);
void recordScale(float x, float y);
void recordStrip(const float* vertices, const float* texCoords, int count);
void recordPoints(const float* positions, const uint8_t* colors, int count);
void recordOutline(float x1, float y1, float x2, float y2);
void recordScissor(int x, int y, int width, int height);
void recordScissorEnd();
void recordBackdrop(bool covered);
void recordBackground();

// --- frames that cost nothing ---

// Starts the list a tick's drawing steps record, for a picture in `viewport`.
void beginRecording(const Viewport& viewport);

// After the tick: true when the recorded picture differs from the one on
// screen, or a redraw was asked for; the caller then replays shownList()
// and shows it. Once this returns true, the recorded list counts as shown.
bool recordingDiffersFromShown();

// The list on screen (the last one recordFrameChanged reported).
const DisplayList& shownList();

// The picture on screen is gone or stale (exposed, resized, fullscreen, a
// new GL context): the next frame is drawn whatever it shows.
void requestRedraw();
