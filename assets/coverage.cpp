#include "assets/coverage.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {
struct Run {
    int x0, x1;  // tile columns [x0, x1)
};
}  // namespace

void findShownParts(Texture& texture)
{
    texture.shownParts.clear();
    texture.covered = false;
    texture.opaque = false;
    const int width = texture.width;
    const int height = texture.height;
    const size_t count = size_t(width) * height;
    if (width == 0 || height == 0) return;
    if (texture.format != Rgba || texture.components != 4 || texture.pixels.size() < count * 4) {
        // No alpha channel (or nothing to read): the picture covers its quad.
        texture.opaque = texture.format == Rgb && texture.pixels.size() >= count * 3;
        return;
    }
    const uint8_t* pixels = texture.pixels.data();

    // Opaque pictures (help pages, the background) cover their whole quad.
    uint8_t all = 255;
    for (size_t i = 0; i < count; ++i) all &= pixels[i * 4 + 3];
    texture.opaque = all == 255;
    texture.covered = true;
    if (texture.opaque) {
        texture.shownParts.push_back({0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height)});
        return;
    }

    // A tile belongs when a visible texel lies in it or right next to it:
    // linear filtering reads one texel across a tile's edge.
    const int tilesX = (width + kCoverageTile - 1) / kCoverageTile;
    const int tilesY = (height + kCoverageTile - 1) / kCoverageTile;
    std::vector<uint8_t> tiles(size_t(tilesX) * tilesY, 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * width * 4 + 3;
        const int ty0 = std::max(y - 1, 0) / kCoverageTile;
        const int ty1 = std::min(y + 1, height - 1) / kCoverageTile;
        for (int x = 0; x < width; ++x) {
            if (row[size_t(x) * 4] == 0) continue;
            const int tx0 = std::max(x - 1, 0) / kCoverageTile;
            const int tx1 = std::min(x + 1, width - 1) / kCoverageTile;
            for (int ty = ty0; ty <= ty1; ++ty) {
                for (int tx = tx0; tx <= tx1; ++tx) tiles[size_t(ty) * tilesX + tx] = 1;
            }
        }
    }

    // Runs of marked tiles per tile row; a run that continues the same run
    // of the row below grows that rectangle upwards.
    std::vector<Run> below;
    std::vector<size_t> belowRect;
    for (int ty = 0; ty < tilesY; ++ty) {
        std::vector<Run> runs;
        for (int tx = 0; tx < tilesX;) {
            if (!tiles[size_t(ty) * tilesX + tx]) {
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx < tilesX && tiles[size_t(ty) * tilesX + tx]) ++tx;
            runs.push_back({start, tx});
        }
        std::vector<size_t> rects(runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            const uint16_t y1 = static_cast<uint16_t>(std::min((ty + 1) * kCoverageTile, height));
            size_t grown = texture.shownParts.size();
            for (size_t j = 0; j < below.size(); ++j) {
                if (below[j].x0 == runs[i].x0 && below[j].x1 == runs[i].x1) grown = belowRect[j];
            }
            if (grown < texture.shownParts.size()) {
                texture.shownParts[grown].y1 = y1;
            } else {
                texture.shownParts.push_back({static_cast<uint16_t>(runs[i].x0 * kCoverageTile),
                                              static_cast<uint16_t>(ty * kCoverageTile),
                                              static_cast<uint16_t>(std::min(runs[i].x1 * kCoverageTile, width)),
                                              y1});
            }
            rects[i] = grown;
        }
        below = std::move(runs);
        belowRect = std::move(rects);
    }
}
