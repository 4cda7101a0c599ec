#pragma once
// A decoded picture. Pure data: the GL upload lives in tga_gl.cpp, so rules
// (the particle bursts read block pixels) and tests can use it without GL.
#include <cstdint>
#include <vector>

enum TextureFormat : uint8_t { Rgb = 0, Rgba = 1, Alpha = 2 };

// A rectangle of texels, [x0, x1) by [y0, y1), row 0 the bottom row.
struct TexelRect {
    uint16_t x0, y0, x1, y1;
};

struct Texture {
    uint8_t components = 0;         // bytes per pixel in `pixels`: 3, 4 or 1
    TextureFormat format = Rgb;
    std::vector<uint8_t> pixels;    // bottom row first, R,G,B(,A) per pixel
    uint16_t width = 0;
    uint16_t height = 0;
    int32_t byteSize = 0;           // width * height * bytes per pixel
    uint32_t textureName = 0;       // GL name, 0 until uploaded
    uint32_t upload = 0;            // which upload made it (GL reuses deleted names)
    // Where drawing it can change the screen, found from the alpha before
    // the pixels are freed (findShownParts): disjoint rectangles outside
    // of which a linear filter reads no visible texel. Empty
    // with `covered` false: not computed, draw the whole picture.
    std::vector<TexelRect> shownParts;
    bool covered = false;           // shownParts is known
    bool opaque = false;            // every texel fully opaque
};

// A number for each upload, never the same twice in one run: with the GL
// name it tells a texture from one uploaded later under the reused name.
uint32_t nextUploadNumber();

// The pixels of a 64 x 64 RGBA block picture, moved out of it, which a
// cleared block bursts into; nothing for any other picture, whose bursts
// then take the plain palette colour.
std::vector<uint8_t> takeBlockPixels(Texture& picture);
