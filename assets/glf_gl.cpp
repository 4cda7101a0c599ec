/*
 * Loads a GLF font from disk and uploads its luminance-alpha texels into a texture name the caller
 * supplies, without generating one. decodeGlf does the parsing; only when it succeeds are
 * textureName and a fresh upload number recorded and GL called.
 */
#include <GL/gl.h>

#include <vector>

#include "assets/glf.h"
#include "assets/read_file.h"
#include "assets/texture.h"

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

bool loadFont(Font& font, const char* path, uint32_t textureName)
{
    // Swapping with an empty vector frees the glyph storage, which clear would keep.
    std::vector<FontGlyph>().swap(font.glyphs);

    std::vector<uint8_t> bytes;
    // Reading stops at the largest file decodeGlf could accept.
    if (!readWholeFile(path, bytes, kGlfMaxFileBytes)) return false;

    std::vector<uint8_t> texels;
    if (!decodeGlf(bytes.data(), bytes.size(), font, texels)) {
        // A damaged file leaves a font that covers no character at all.
        font.textureWidth = 0;
        font.textureHeight = 0;
        font.firstChar = 0;
        font.lastChar = 0;
        return false;
    }
    font.textureName = textureName;
    // Paired with the name, it tells this upload from a later one under the same reused name.
    font.upload = nextUploadNumber();

    glBindTexture(GL_TEXTURE_2D, textureName);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR));
#ifndef __EMSCRIPTEN__
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
#endif
    // Rows of two-byte texels are a multiple of 4 bytes only for even widths.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, font.textureWidth, font.textureHeight, 0,
                 GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    return true;
}
