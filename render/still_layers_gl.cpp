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

// Sorts every pixel's fragments into peels and packs the tiles they touch
// into the atlas texture. False when the driver cannot count fragments or
// a pixel holds too many.
bool peel(const Viewport& frame, const std::function<void()>& drawLayers)
{
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits < 4) {
        still.unable = SDL_GL_GetCurrentContext();
        return false;
    }
    const int width = frame.width;
    const int height = frame.height;
    const int tilesX = (width + kTile - 1) / kTile;
    const int tilesY = (height + kTile - 1) / kTile;

    const int tileCount = tilesX * tilesY;

    // How many fragments reach each pixel (the alpha test drops the
    // invisible ones before the stencil counts).
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_INCR, GL_INCR, GL_INCR);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glClearStencil(0);
    clearFrame(frame, GL_STENCIL_BUFFER_BIT);
    drawLayers();
    // Read in bands: the frames' reads stay small, and so does the peak memory.
    std::vector<uint8_t> counts(size_t(width) * height);
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    for (int row = 0; row < height; row += kBand) {
        readRows(frame, row, std::min(kBand, height - row), GL_STENCIL_INDEX, &counts[size_t(row) * width]);
    }
    // WebGL, for one, reads no stencil values.
    if (glGetError() != GL_NO_ERROR) {
        still.unable = SDL_GL_GetCurrentContext();
        glDisable(GL_STENCIL_TEST);
        return false;
    }
    const int depth = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    if (depth > kMaxPeels) {
        glDisable(GL_STENCIL_TEST);
        return false;
    }

    std::vector<Tile> tiles;
    for (int p = 0; p < depth; ++p) {
        for (int ty = 0; ty < tilesY; ++ty) {
            for (int tx = 0; tx < tilesX; ++tx) {
                bool shown = false;
                for (int y = ty * kTile; y < std::min(height, (ty + 1) * kTile) && !shown; ++y) {
                    for (int x = tx * kTile; x < std::min(width, (tx + 1) * kTile); ++x) {
                        if (counts[size_t(y) * width + x] > p) {
                            shown = true;
                            break;
                        }
                    }
                }
                if (shown) tiles.push_back({p, tx, ty});
            }
        }
    }
    const int atlasRows = std::max(1, int((tiles.size() + kTilesPerRow - 1) / kTilesPerRow));
    const int atlasHeight = powerOfTwoAtLeast(atlasRows * kTile);
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (atlasHeight > maxSide || kAtlasWidth > maxSide) {
        glDisable(GL_STENCIL_TEST);
        return false;
    }

    // Each peel's colours (blending off) and alphas (white scaled by the
    // fragment's alpha), only the p-th fragment of a pixel passing.
    std::vector<uint8_t> atlas(size_t(kAtlasWidth) * atlasHeight * 4, 0);
    std::vector<uint8_t> band(size_t(width) * kBand * 4);
    std::vector<uint8_t> opaque(size_t(width) * height, 0);  // a fragment of full alpha reaches it
    GLfloat clearColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    size_t first = 0;
    for (int p = 0; p < depth; ++p) {
        size_t end = first;
        while (end < tiles.size() && tiles[end].peel == p) ++end;
        glStencilFunc(GL_EQUAL, p, 0xff);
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
            for (int bandRow = 0; bandRow < height && i < end; bandRow += kBand) {
                const int bandEnd = std::min(height, bandRow + kBand);
                if (tiles[i].y * kTile >= bandEnd) continue;
                readRows(frame, bandRow, bandEnd - bandRow, GL_RGBA, band.data());
                for (; i < end && tiles[i].y * kTile < bandEnd; ++i) {
                    const Tile& t = tiles[i];
                    const int row = t.y * kTile;
                    const int rows = std::min(kTile, height - row);
                    const int ax = int(i % kTilesPerRow) * kTile;
                    const int ay = int(i / kTilesPerRow) * kTile;
                    for (int y = 0; y < rows; ++y) {
                        for (int x = t.x * kTile; x < std::min(width, (t.x + 1) * kTile); ++x) {
                            if (counts[size_t(row + y) * width + x] <= p) continue;
                            const uint8_t* pixel = &band[(size_t(row - bandRow + y) * width + x) * 4];
                            uint8_t* texel = &atlas[(size_t(ay + y) * kAtlasWidth + ax + x - t.x * kTile) * 4];
                            if (alpha) {
                                texel[3] = pixel[0];
                                if (pixel[0] == 255) opaque[size_t(row + y) * width + x] = 1;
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
    glDisable(GL_STENCIL_TEST);

    // Tiles whose every pixel is opaque take their colours from the layers
    // drawn over anything (the check against full drawing, over two
    // different pictures, confirms that nothing beneath shows).
    std::vector<uint8_t> decided(size_t(tileCount), 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!opaque[size_t(y) * width + x]) decided[size_t(y / kTile) * tilesX + x / kTile] = 0;
        }
    }
    std::vector<uint8_t>().swap(opaque);
    std::vector<Tile> decidedTiles;
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            if (decided[size_t(ty) * tilesX + tx]) decidedTiles.push_back({-1, tx, ty});
        }
    }
    const size_t slots = tiles.size() + decidedTiles.size();
    const int fullAtlasHeight = powerOfTwoAtLeast(std::max(1, int((slots + kTilesPerRow - 1) / kTilesPerRow)) * kTile);
    if (fullAtlasHeight > maxSide) {
        decidedTiles.clear();
        std::fill(decided.begin(), decided.end(), 0);
    }
    if (!decidedTiles.empty()) {
        atlas.resize(size_t(kAtlasWidth) * fullAtlasHeight * 4, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        clearFrame(frame, GL_COLOR_BUFFER_BIT);
        drawLayers();
        size_t i = 0;
        for (int bandRow = 0; bandRow < height && i < decidedTiles.size(); bandRow += kBand) {
            const int bandEnd = std::min(height, bandRow + kBand);
            if (decidedTiles[i].y * kTile >= bandEnd) continue;
            readRows(frame, bandRow, bandEnd - bandRow, GL_RGBA, band.data());
            for (; i < decidedTiles.size() && decidedTiles[i].y * kTile < bandEnd; ++i) {
                const Tile& t = decidedTiles[i];
                const size_t slot = tiles.size() + i;
                const int row = t.y * kTile;
                const int x0 = t.x * kTile;
                const int columns = std::min(width, x0 + kTile) - x0;
                for (int y = 0; y < std::min(kTile, height - row); ++y) {
                    std::memcpy(&atlas[(size_t(int(slot / kTilesPerRow) * kTile + y) * kAtlasWidth +
                                        size_t(slot % kTilesPerRow) * kTile) * 4],
                                &band[(size_t(row - bandRow + y) * width + x0) * 4], size_t(columns) * 4);
                }
            }
        }
    }
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    const int usedAtlasHeight = decidedTiles.empty() ? atlasHeight : fullAtlasHeight;

    if (still.context != SDL_GL_GetCurrentContext() || still.name == 0) {
        still.context = SDL_GL_GetCurrentContext();
        glGenTextures(1, &still.name);
    }
    glBindTexture(GL_TEXTURE_2D, still.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasWidth, usedAtlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 atlas.data());

    still.vertices.clear();
    still.texCoords.clear();
    // A tile right of the last one, in the next slot of the same atlas row,
    // widens the last quad: each triangle costs a software renderer about
    // as much as many pixels.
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
            const float x1 = float(std::min(width, (t.x + 1) * kTile));
            const float s1 = c[0] + (x1 - v[0]) / kAtlasWidth;
            for (const int k : {2, 6, 8}) {
                v[k] = x1;
                c[k] = s1;
            }
            return;
        }
        const float x0 = float(t.x * kTile);
        const float y0 = float(t.y * kTile);
        const float x1 = float(std::min(width, (t.x + 1) * kTile));
        const float y1 = float(std::min(height, (t.y + 1) * kTile));
        const float s0 = float(int(slot % kTilesPerRow) * kTile) / kAtlasWidth;
        const float r0 = float(int(slot / kTilesPerRow) * kTile) / usedAtlasHeight;
        const float s1 = s0 + (x1 - x0) / kAtlasWidth;
        const float r1 = r0 + (y1 - y0) / usedAtlasHeight;
        const float v[12] = {x0, y0, x1, y0, x0, y1, x1, y0, x1, y1, x0, y1};
        const float c[12] = {s0, r0, s1, r0, s0, r1, s1, r0, s1, r1, s0, r1};
        still.vertices.insert(still.vertices.end(), v, v + 12);
        still.texCoords.insert(still.texCoords.end(), c, c + 12);
    };
    for (size_t i = 0; i < decidedTiles.size(); ++i) addTile(decidedTiles[i], tiles.size() + i);
    still.decidedVertices = still.vertices.size() / 2;
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (!decided[size_t(tiles[i].y) * tilesX + tiles[i].x]) addTile(tiles[i], i);
    }

    // The open area: a rectangle per run of open tiles in a row of tiles,
    // grown upwards while the rows above have the same run.
    still.openArea.clear();
    std::vector<std::pair<int, size_t>> below, here;  // a run's first tile, its rectangle
    for (int ty = 0; ty < tilesY && !decidedTiles.empty(); ++ty) {
        here.clear();
        for (int tx = 0; tx < tilesX;) {
            if (decided[size_t(ty) * tilesX + tx]) {
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx < tilesX && !decided[size_t(ty) * tilesX + tx]) ++tx;
            const float x0 = float(start * kTile);
            const float x1 = float(std::min(width, tx * kTile));
            const float y0 = float(ty * kTile);
            const float y1 = float(std::min(height, (ty + 1) * kTile));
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
