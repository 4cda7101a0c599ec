#include "render/viewport.h"

#include <cmath>

namespace {
// The single-precision float nearest to 2/3: logical units per design pixel.
constexpr float kPixelToLogical = 0.6666667f;

Viewport current;
}  // namespace

Viewport letterbox(int windowWidth, int windowHeight)
{
    Viewport v;
    v.windowWidth = windowWidth;
    v.windowHeight = windowHeight;
    if (windowWidth <= 0 || windowHeight <= 0) {
        v.x = v.y = v.width = v.height = 0;
        return v;
    }
    // 64-bit products: no overflow for any window size SDL can report.
    if (static_cast<int64_t>(windowWidth) * kDesignHeight >
        static_cast<int64_t>(windowHeight) * kDesignWidth) {
        v.height = windowHeight;  // wider than 2:3: bars left and right
        v.width = static_cast<int>(static_cast<int64_t>(windowHeight) * kDesignWidth / kDesignHeight);
    } else {
        v.width = windowWidth;    // taller (or exact): bars above and below
        v.height = static_cast<int>(static_cast<int64_t>(windowWidth) * kDesignHeight / kDesignWidth);
    }
    v.x = (windowWidth - v.width) / 2;
    v.y = (windowHeight - v.height) / 2;
    return v;
}

bool pixelToLogical(const Viewport& v, int px, int py, LogicalPoint* out)
{
    if (v.width <= 0 || v.height <= 0) return false;
    const bool insideWindow = px >= 0 && px < v.windowWidth && py >= 0 && py < v.windowHeight;
    const bool insidePicture = px >= v.x && px < v.x + v.width && py >= v.y && py < v.y + v.height;
    if (insideWindow && !insidePicture) return false;

    // First back to design pixels (exactly the same value when the picture
    // is 480 x 720), then the fixed factor with truncation toward zero.
    const float dx = static_cast<float>(px - v.x) * (static_cast<float>(kDesignWidth) / v.width);
    const float dy = static_cast<float>(py - v.y) * (static_cast<float>(kDesignHeight) / v.height);
    const float lx = dx * kPixelToLogical;
    const float ly = dy * kPixelToLogical;
    // Far outside the window the product could leave the int range.
    const float limit = 1.0e9f;
    out->x = static_cast<int32_t>(std::fmax(-limit, std::fmin(limit, lx)));
    out->y = static_cast<int32_t>(std::fmax(-limit, std::fmin(limit, ly)));
    return true;
}

Viewport& windowViewport() { return current; }
