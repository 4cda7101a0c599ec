#include "render/still_layers.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "render/screen_copy.h"

namespace {
constexpr int kTile = 16;      // pixels per side of a composite tile
constexpr int kMaxPeels = 4;    // more fragments on one pixel: drawn in full
constexpr int kBand = 4 * kTile;  // rows read back at a time
constexpr int kAtlasWidth = 512;
constexpr int kTilesPerRow = kAtlasWidth / kTile;

// What the layers draw, independent of where their texts and strips sit
// in the list's pools (those move when the play screen's texts change).
struct LayersKey {
    Viewport frame;
    std::vector<DrawCommand> commands;
    std::vector<float> floats;
    std::vector<uint8_t> bytes;
    bool known = false;
};

bool sameFrame(const Viewport& a, const Viewport& b)
{
    return a.windowWidth == b.windowWidth && a.windowHeight == b.windowHeight && a.x == b.x && a.y == b.y &&
           a.width == b.width && a.height == b.height;
}

bool sameKey(const LayersKey& a, const LayersKey& b)
{
    return a.known && b.known && sameFrame(a.frame, b.frame) && a.commands.size() == b.commands.size() &&
           a.floats == b.floats && a.bytes == b.bytes &&
           (a.commands.empty() ||
            std::memcmp(a.commands.data(), b.commands.data(), a.commands.size() * sizeof(DrawCommand)) == 0);
}

void makeKey(const DisplayList& list, size_t first, const Viewport& frame, LayersKey& key)
{
    key.known = true;
    key.frame = frame;
    key.commands.clear();
    key.floats.clear();
    key.bytes.clear();
    for (size_t k = first; k < list.commands.size(); ++k) {
        DrawCommand c = list.commands[k];
        switch (c.op) {
        case DrawOp::Text: {
            const char* text = list.text(c);
            key.bytes.insert(key.bytes.end(), text, text + c.i[4] + 1);
            c.i[3] = 0;
            break;
        }
        case DrawOp::Strip: {
            const float* data = &list.floats[size_t(c.i[0])];
            key.floats.insert(key.floats.end(), data, data + 4 * size_t(c.i[1]));
            c.i[0] = 0;
            break;
        }
        case DrawOp::Points: {
            const float* positions = &list.floats[size_t(c.i[0])];
            const uint8_t* colors = &list.bytes[size_t(c.i[1])];
            key.floats.insert(key.floats.end(), positions, positions + 2 * size_t(c.i[2]));
            key.bytes.insert(key.bytes.end(), colors, colors + 4 * size_t(c.i[2]));
            c.i[0] = 0;
            c.i[1] = 0;
            break;
        }
        default: break;
        }
        key.commands.push_back(c);
    }
}

struct StillLayers {
    LayersKey built;     // what the composite shows (or was found to differ on)
    LayersKey seen;      // the layers of the last frame asked about
    LayersKey asked;     // scratch
    void* context = nullptr;
    GLuint name = 0;
    bool valid = false;
    void* unable = nullptr;  // a context that cannot count fragments or read them back
    std::vector<float> vertices;   // two triangles per tile, in the frame's pixels
    std::vector<float> texCoords;
    // The first vertices: tiles whose every pixel has an opaque fragment, so
    // that nothing beneath shows; drawn as their final colours. The frame
    // outside them is the open area, the only part worth drawing beneath.
    size_t decidedVertices = 0;
    PixelArea openArea;
} still;

// `rows` rows of the frame from `row` up, counted from its bottom row.
void readRows(const Viewport& frame, int row, int rows, GLenum format, uint8_t* pixels)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(frame.x, frame.windowHeight - frame.y - frame.height + row, frame.width, rows, format,
                 GL_UNSIGNED_BYTE, pixels);
}

void clearFrame(const Viewport& frame, GLbitfield what)
{
    restoreFrameScissor(frame);
    glClear(what);
}

int powerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n && p < (1 << 20)) p *= 2;
    return p;
}

struct Tile {
    int peel, x, y;  // y counts from the frame's bottom
};

// What one build of the composite finds, step by step.
struct Peeling {
    int width = 0, height = 0;    // the frame's pixels
    int tilesX = 0, tilesY = 0;
    std::vector<uint8_t> counts;  // fragments reaching each pixel, bottom row first
    int depth = 0;                // the most fragments on one pixel: the number of peels
    std::vector<Tile> tiles;      // the tiles each peel touches, peel after peel, bottom row first
    GLint maxSide = 0;            // the driver's largest texture
    int atlasHeight = 0;
    std::vector<uint8_t> atlas;   // RGBA, kAtlasWidth wide: tiles in slots, row after row
    std::vector<uint8_t> band;    // rows read back at a time
    std::vector<uint8_t> opaque;  // per pixel: a fragment of full alpha reaches it
    std::vector<uint8_t> decided;  // per tile: every pixel opaque, nothing beneath shows
    std::vector<Tile> decidedTiles;  // their slots follow the peels' tiles

    bool pixelIn(size_t pixel, int p) const { return counts[pixel] > p; }
    // Where slot `slot` starts in the atlas, in texels.
    static int slotX(size_t slot) { return int(slot % kTilesPerRow) * kTile; }
    static int slotY(size_t slot) { return int(slot / kTilesPerRow) * kTile; }
};

// How many fragments reach each pixel (the alpha test drops the invisible
// ones before the stencil counts). False when the context cannot count
// them or read them back, or a pixel holds too many; the stencil test is
// left on only on success.
bool countFragments(const Viewport& frame, const std::function<void()>& drawLayers, Peeling& p)
{
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits < 4) {
        still.unable = SDL_GL_GetCurrentContext();
        return false;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_INCR, GL_INCR, GL_INCR);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glClearStencil(0);
    clearFrame(frame, GL_STENCIL_BUFFER_BIT);
    drawLayers();
    // Read in bands: the frames' reads stay small, and so does the peak memory.
    p.counts.assign(size_t(p.width) * p.height, 0);
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    for (int row = 0; row < p.height; row += kBand) {
        readRows(frame, row, std::min(kBand, p.height - row), GL_STENCIL_INDEX, &p.counts[size_t(row) * p.width]);
    }
    // WebGL, for one, reads no stencil values.
    if (glGetError() != GL_NO_ERROR) {
        still.unable = SDL_GL_GetCurrentContext();
        glDisable(GL_STENCIL_TEST);
        return false;
    }
    p.depth = p.counts.empty() ? 0 : *std::max_element(p.counts.begin(), p.counts.end());
    if (p.depth > kMaxPeels) {
        glDisable(GL_STENCIL_TEST);
        return false;
    }
    return true;
}

// The tiles each peel touches: those with a pixel that has that many fragments.
void findPeelTiles(Peeling& p)
{
    for (int peel = 0; peel < p.depth; ++peel) {
        for (int ty = 0; ty < p.tilesY; ++ty) {
            for (int tx = 0; tx < p.tilesX; ++tx) {
                bool shown = false;
                for (int y = ty * kTile; y < std::min(p.height, (ty + 1) * kTile) && !shown; ++y) {
                    for (int x = tx * kTile; x < std::min(p.width, (tx + 1) * kTile); ++x) {
                        if (p.pixelIn(size_t(y) * p.width + x, peel)) {
                            shown = true;
                            break;
                        }
                    }
                }
                if (shown) p.tiles.push_back({peel, tx, ty});
            }
        }
    }
}

// Copies each peel's colours (blending off) and alphas (white scaled by the
// fragment's alpha) into the atlas, only a pixel's `peel`-th fragment
// passing the stencil; notes the pixels a fragment of full alpha reaches.
void readPeels(const Viewport& frame, const std::function<void()>& drawLayers, Peeling& p)
{
    p.band.resize(size_t(p.width) * kBand * 4);
    p.opaque.assign(size_t(p.width) * p.height, 0);
    size_t first = 0;
    for (int peel = 0; peel < p.depth; ++peel) {
        size_t end = first;
        while (end < p.tiles.size() && p.tiles[end].peel == peel) ++end;
        glStencilFunc(GL_EQUAL, peel, 0xff);
        for (const bool alpha : {false, true}) {
            if (alpha) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_ZERO, GL_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            const float clear = alpha ? 1.0f : 0.0f;
            glClearColor(clear, clear, clear, clear);
            clearFrame(frame, GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            drawLayers();
            size_t i = first;
            for (int bandRow = 0; bandRow < p.height && i < end; bandRow += kBand) {
                const int bandEnd = std::min(p.height, bandRow + kBand);
                if (p.tiles[i].y * kTile >= bandEnd) continue;
                readRows(frame, bandRow, bandEnd - bandRow, GL_RGBA, p.band.data());
                for (; i < end && p.tiles[i].y * kTile < bandEnd; ++i) {
                    const Tile& t = p.tiles[i];
                    const int row = t.y * kTile;
                    const int rows = std::min(kTile, p.height - row);
                    for (int y = 0; y < rows; ++y) {
                        for (int x = t.x * kTile; x < std::min(p.width, (t.x + 1) * kTile); ++x) {
                            const size_t pixelIndex = size_t(row + y) * p.width + x;
                            if (!p.pixelIn(pixelIndex, peel)) continue;
                            const uint8_t* pixel = &p.band[(size_t(row - bandRow + y) * p.width + x) * 4];
                            uint8_t* texel = &p.atlas[(size_t(Peeling::slotY(i) + y) * kAtlasWidth +
                                                       Peeling::slotX(i) + x - t.x * kTile) * 4];
                            if (alpha) {
                                texel[3] = pixel[0];
                                if (pixel[0] == 255) p.opaque[pixelIndex] = 1;
                            } else {
                                std::memcpy(texel, pixel, 3);
                            }
                        }
                    }
                }
            }
        }
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        first = end;
    }
}

// Tiles whose every pixel is opaque take their colours from the layers
// drawn over anything (the check against full drawing, over two
// different pictures, confirms that nothing beneath shows). None when
// their slots would not fit the largest texture.
void findOpaqueTiles(Peeling& p)
{
    p.decided.assign(size_t(p.tilesX) * p.tilesY, 1);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (!p.opaque[size_t(y) * p.width + x]) p.decided[size_t(y / kTile) * p.tilesX + x / kTile] = 0;
        }
    }
    std::vector<uint8_t>().swap(p.opaque);
    for (int ty = 0; ty < p.tilesY; ++ty) {
        for (int tx = 0; tx < p.tilesX; ++tx) {
            if (p.decided[size_t(ty) * p.tilesX + tx]) p.decidedTiles.push_back({-1, tx, ty});
        }
    }
    if (p.decidedTiles.empty()) return;
    const size_t slots = p.tiles.size() + p.decidedTiles.size();
    const int fullHeight = powerOfTwoAtLeast(std::max(1, int((slots + kTilesPerRow - 1) / kTilesPerRow)) * kTile);
    if (fullHeight > p.maxSide) {
        p.decidedTiles.clear();
        std::fill(p.decided.begin(), p.decided.end(), 0);
        return;
    }
    p.atlasHeight = fullHeight;
    p.atlas.resize(size_t(kAtlasWidth) * fullHeight * 4, 0);
}

// The opaque tiles' final colours, the layers drawn once over black.
void readFinalColours(const Viewport& frame, const std::function<void()>& drawLayers, Peeling& p)
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    clearFrame(frame, GL_COLOR_BUFFER_BIT);
    drawLayers();
    size_t i = 0;
    for (int bandRow = 0; bandRow < p.height && i < p.decidedTiles.size(); bandRow += kBand) {
        const int bandEnd = std::min(p.height, bandRow + kBand);
        if (p.decidedTiles[i].y * kTile >= bandEnd) continue;
        readRows(frame, bandRow, bandEnd - bandRow, GL_RGBA, p.band.data());
        for (; i < p.decidedTiles.size() && p.decidedTiles[i].y * kTile < bandEnd; ++i) {
            const Tile& t = p.decidedTiles[i];
            const size_t slot = p.tiles.size() + i;
            const int row = t.y * kTile;
            const int x0 = t.x * kTile;
            const int columns = std::min(p.width, x0 + kTile) - x0;
            for (int y = 0; y < std::min(kTile, p.height - row); ++y) {
                std::memcpy(&p.atlas[(size_t(Peeling::slotY(slot) + y) * kAtlasWidth + Peeling::slotX(slot)) * 4],
                            &p.band[(size_t(row - bandRow + y) * p.width + x0) * 4], size_t(columns) * 4);
            }
        }
    }
}

void uploadAtlas(const Peeling& p)
{
    if (still.context != SDL_GL_GetCurrentContext() || still.name == 0) {
        still.context = SDL_GL_GetCurrentContext();
        glGenTextures(1, &still.name);
    }
    glBindTexture(GL_TEXTURE_2D, still.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasWidth, p.atlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 p.atlas.data());
}

// Two triangles per tile, the opaque tiles first. A tile right of the last
// one, in the next slot of the same atlas row, widens the last quad: each
// triangle costs a software renderer about as much as many pixels.
void buildTileQuads(const Peeling& p)
{
    still.vertices.clear();
    still.texCoords.clear();
    Tile last{-2, -2, -2};
    size_t lastSlot = 0;
    const auto addTile = [&](const Tile& t, size_t slot) {
        const bool widens = !still.vertices.empty() && t.peel == last.peel && t.y == last.y &&
                            t.x == last.x + 1 && slot == lastSlot + 1 && slot % kTilesPerRow != 0;
        last = t;
        lastSlot = slot;
        if (widens) {
            float* v = &still.vertices[still.vertices.size() - 12];
            float* c = &still.texCoords[still.texCoords.size() - 12];
            const float x1 = float(std::min(p.width, (t.x + 1) * kTile));
            const float s1 = c[0] + (x1 - v[0]) / kAtlasWidth;
            for (const int k : {2, 6, 8}) {
                v[k] = x1;
                c[k] = s1;
            }
            return;
        }
        const float x0 = float(t.x * kTile);
        const float y0 = float(t.y * kTile);
        const float x1 = float(std::min(p.width, (t.x + 1) * kTile));
        const float y1 = float(std::min(p.height, (t.y + 1) * kTile));
        const float s0 = float(Peeling::slotX(slot)) / kAtlasWidth;
        const float r0 = float(Peeling::slotY(slot)) / p.atlasHeight;
        const float s1 = s0 + (x1 - x0) / kAtlasWidth;
        const float r1 = r0 + (y1 - y0) / p.atlasHeight;
        const float v[12] = {x0, y0, x1, y0, x0, y1, x1, y0, x1, y1, x0, y1};
        const float c[12] = {s0, r0, s1, r0, s0, r1, s1, r0, s1, r1, s0, r1};
        still.vertices.insert(still.vertices.end(), v, v + 12);
        still.texCoords.insert(still.texCoords.end(), c, c + 12);
    };
    for (size_t i = 0; i < p.decidedTiles.size(); ++i) addTile(p.decidedTiles[i], p.tiles.size() + i);
    still.decidedVertices = still.vertices.size() / 2;
    for (size_t i = 0; i < p.tiles.size(); ++i) {
        if (!p.decided[size_t(p.tiles[i].y) * p.tilesX + p.tiles[i].x]) addTile(p.tiles[i], i);
    }
}

// The open area: a rectangle per run of open tiles in a row of tiles,
// grown upwards while the rows above have the same run. Empty when no
// tile is opaque (then all of the frame is open).
void buildOpenArea(const Peeling& p)
{
    still.openArea.clear();
    if (p.decidedTiles.empty()) return;
    std::vector<std::pair<int, size_t>> below, here;  // a run's first tile, its rectangle
    for (int ty = 0; ty < p.tilesY; ++ty) {
        here.clear();
        for (int tx = 0; tx < p.tilesX;) {
            if (p.decided[size_t(ty) * p.tilesX + tx]) {
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx < p.tilesX && !p.decided[size_t(ty) * p.tilesX + tx]) ++tx;
            const float x0 = float(start * kTile);
            const float x1 = float(std::min(p.width, tx * kTile));
            const float y0 = float(ty * kTile);
            const float y1 = float(std::min(p.height, (ty + 1) * kTile));
            const auto same = std::find_if(below.begin(), below.end(), [&](const std::pair<int, size_t>& run) {
                const float* v = &still.openArea[run.second];
                return run.first == start && v[2] == x1;
            });
            if (same != below.end()) {
                float* v = &still.openArea[same->second];
                v[5] = v[9] = v[11] = y1;
                here.push_back(*same);
                continue;
            }
            here.push_back({start, still.openArea.size()});
            const float v[12] = {x0, y0, x1, y0, x0, y1, x1, y0, x1, y1, x0, y1};
            still.openArea.insert(still.openArea.end(), v, v + 12);
        }
        std::swap(below, here);
    }
}

// Sorts every pixel's fragments into peels and packs the tiles they touch
// into the atlas texture. False when the driver cannot count fragments or
// a pixel holds too many.
bool peel(const Viewport& frame, const std::function<void()>& drawLayers)
{
    Peeling p;
    p.width = frame.width;
    p.height = frame.height;
    p.tilesX = (p.width + kTile - 1) / kTile;
    p.tilesY = (p.height + kTile - 1) / kTile;
    if (!countFragments(frame, drawLayers, p)) return false;
    findPeelTiles(p);
    const int atlasRows = std::max(1, int((p.tiles.size() + kTilesPerRow - 1) / kTilesPerRow));
    p.atlasHeight = powerOfTwoAtLeast(atlasRows * kTile);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &p.maxSide);
    if (p.atlasHeight > p.maxSide || kAtlasWidth > p.maxSide) {
        glDisable(GL_STENCIL_TEST);
        return false;
    }
    p.atlas.assign(size_t(kAtlasWidth) * p.atlasHeight * 4, 0);
    GLfloat clearColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    readPeels(frame, drawLayers, p);
    glDisable(GL_STENCIL_TEST);
    findOpaqueTiles(p);
    if (!p.decidedTiles.empty()) readFinalColours(frame, drawLayers, p);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    uploadAtlas(p);
    buildTileQuads(p);
    buildOpenArea(p);
    return true;
}
}  // namespace

void askForStencil() { SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8); }

bool stillLayersFit(const DisplayList& list, size_t first, const Viewport& frame)
{
    if (!still.valid || still.context != SDL_GL_GetCurrentContext()) return false;
    makeKey(list, first, frame, still.asked);
    return sameKey(still.asked, still.built);
}

bool stillLayersWorthBuilding(const DisplayList& list, size_t first, const Viewport& frame)
{
    if (still.unable == SDL_GL_GetCurrentContext()) return false;
    makeKey(list, first, frame, still.asked);
    const bool steady = sameKey(still.asked, still.seen);
    std::swap(still.asked, still.seen);
    if (!steady) return false;
    // Found to differ in this context: not again for the same layers.
    return !(still.context == SDL_GL_GetCurrentContext() && sameKey(still.seen, still.built));
}

void buildStillLayers(const DisplayList& list, size_t first, const Viewport& frame,
                      const std::function<void()>& drawUnder, const std::function<void()>& drawLayers)
{
    makeKey(list, first, frame, still.built);
    still.valid = peel(frame, drawLayers);
    still.context = SDL_GL_GetCurrentContext();
    if (still.valid) {
        // Over a plain colour and over the real picture: composite, then in full.
        GLfloat clearColor[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        glClearColor(0.3f, 0.6f, 0.45f, 1.0f);
        clearFrame(frame, GL_COLOR_BUFFER_BIT);
        drawStillLayers(frame);
        const uint64_t plainComposite = hashFrame(frame);
        clearFrame(frame, GL_COLOR_BUFFER_BIT);
        drawLayers();
        const uint64_t plainFull = hashFrame(frame);
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        drawUnder();
        drawStillLayers(frame);
        const uint64_t composite = hashFrame(frame);
        drawUnder();
        drawLayers();
        still.valid = plainComposite == plainFull && composite == hashFrame(frame);
        return;
    }
    drawUnder();
    drawLayers();
}

void drawStillLayers(const Viewport& frame)
{
    restoreFrameScissor(frame);
    if (still.vertices.empty()) return;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, still.name);
    const size_t vertices = still.vertices.size() / 2;
    const size_t decided = still.decidedVertices;
    if (decided > 0) {
        // Final colours, whatever alpha the picture kept.
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        drawInFramePixels(frame, still.vertices.data(), still.texCoords.data(), decided);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
    }
    // With the alpha test, which every fragment kept passed when it was
    // peeled: a tile's empty texels are dropped before blending, which a
    // software renderer then skips.
    if (vertices > decided) {
        drawInFramePixels(frame, &still.vertices[2 * decided], &still.texCoords[2 * decided], vertices - decided);
    }
}

const PixelArea* stillLayersOpenArea()
{
    return still.valid && still.decidedVertices > 0 ? &still.openArea : nullptr;
}
