/*
 * Turns TGA files on disk into GL textures: loadTga reads at most kTgaMaxFileBytes, decodes with
 * decodeTga and uploads under a newly generated name, while checkTga runs only the header and size
 * checks, from the first 18 bytes and the file length, and prints the same messages.
 */
#include <GL/gl.h>

#include <cstdio>
#include <vector>

#include "assets/read_file.h"
#include "assets/tga.h"

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

// Any value other than Rgba or Alpha, Rgb included, maps to GL_RGB.
GLenum glFormat(TextureFormat format)
{
    switch (format) {
    case Rgba: return GL_RGBA;
    case Alpha: return GL_ALPHA;
    case Rgb: break;
    }
    return GL_RGB;
}

void upload(Texture& texture)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    texture.textureName = name;
    // Each upload gets a new number, telling this texture from one later given the same reused
    // name.
    texture.upload = nextUploadNumber();
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Rows are tightly packed; GL's default alignment of 4 would shear any
    // picture whose rows are not a multiple of 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
    // WebGL samples an alpha picture as black; GL 1.1 modulates only the
    // alpha. White with that alpha is what GL 1.1 shows.
    if (texture.format == Alpha) {
        // Two bytes per texel, luminance 255 and the picture's alpha: a 64 x 64 alpha picture of
        // 4096 bytes becomes 8192.
        std::vector<uint8_t> whiteAlpha(2 * texture.pixels.size(), 255);
        for (size_t k = 0; k < texture.pixels.size(); ++k) whiteAlpha[2 * k + 1] = texture.pixels[k];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, texture.width, texture.height, 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, whiteAlpha.data());
        return;
    }
#endif
    const GLenum format = glFormat(texture.format);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), texture.width, texture.height, 0,
                 format, GL_UNSIGNED_BYTE, texture.pixels.data());
}

}  // namespace

std::unique_ptr<Texture> loadTga(const char* path)
{
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, kTgaMaxFileBytes)) {
        std::printf("ERROR: File %s doesnt exist\n", path);
        return nullptr;
    }
    std::unique_ptr<Texture> texture = decodeTga(bytes.data(), bytes.size());
    if (!texture) {
        std::printf("ERROR: Filetype not supported\n");
        return nullptr;
    }
    upload(*texture);
    return texture;
}

bool checkTga(const char* path)
{
    uint8_t header[18];
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::printf("ERROR: File %s doesnt exist\n", path);
        return false;
    }
    const size_t got = std::fread(header, 1, sizeof header, file);
    // Stays -1 when seeking or telling fails, and such a file is refused.
    long fileSize = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) fileSize = std::ftell(file);
    std::fclose(file);
    // The header check comes first with the bytes actually read, so tgaSizeFits never reads header
    // bytes that a file shorter than 18 bytes left unset.
    if (!tgaHeaderSupported(header, got) || fileSize < 0 ||
        !tgaSizeFits(header, static_cast<size_t>(fileSize))) {
        std::printf("ERROR: Filetype not supported\n");
        return false;
    }
    return true;
}
