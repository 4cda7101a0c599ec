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

    // Tiles holding a visible texel, in one pass over the alpha bytes.
    const int tilesX = (width + kCoverageTile - 1) / kCoverageTile;
    const int tilesY = (height + kCoverageTile - 1) / kCoverageTile;
    std::vector<uint8_t> visible(size_t(tilesX) * tilesY, 0);
    bool opaque = true;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * width * 4 + 3;
        uint8_t* tileRow = &visible[size_t(y / kCoverageTile) * tilesX];
        for (int tx = 0; tx < tilesX; ++tx) {
            const int end = std::min((tx + 1) * kCoverageTile, width);
            uint8_t any = 0;
            uint8_t all = 255;
            for (int x = tx * kCoverageTile; x < end; ++x) {
                any |= row[size_t(x) * 4];
                all &= row[size_t(x) * 4];
            }
            tileRow[tx] |= any != 0;
            opaque = opaque && all == 255;
        }
    }
    texture.opaque = opaque;
    texture.covered = true;

    // A tile belongs when it or one of its eight neighbours holds a visible
    // texel: linear filtering reads one texel across a tile's edge.
    std::vector<uint8_t> tiles(visible.size(), 0);
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            if (!visible[size_t(ty) * tilesX + tx]) continue;
            for (int ny = std::max(ty - 1, 0); ny <= std::min(ty + 1, tilesY - 1); ++ny) {
                for (int nx = std::max(tx - 1, 0); nx <= std::min(tx + 1, tilesX - 1); ++nx) {
                    tiles[size_t(ny) * tilesX + nx] = 1;
                }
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
