// Loading pictures and fonts from files into GL textures, read back from GL.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/glf.h"
#include "assets/tga.h"

#ifndef GL_CLAMP_TO_EDGE
// The plain gl.h header may declare only OpenGL 1.1, which has no such constant. This is the
// standard value.
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// One hidden window and GL context for the whole suite.
class AssetUploadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The window is hidden because it exists only to give the tests a current GL context.
        window_ = SDL_CreateWindow("asset test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite()
    {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    void SetUp() override
    {
        ASSERT_NE(context_, nullptr);
        // mkdtemp rewrites the XXXXXX in place, so after the call `pattern` holds the created
        // directory's path.
        char pattern[] = "/tmp/quarv-assets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Start from GL's default alignment so the loaders must set their own.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // The temporary directory and every file the test wrote are removed through the shell.
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // Writes `bytes` under the test's directory and returns the path. A file that fails to open is
    // skipped, and the later load then reports it missing.
    std::string write(const char* name, const Bytes& bytes)
    {
        const std::string path = dir_ + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    }

    static GLint boundTexture()
    {
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return name;
    }

    static GLint texParameter(GLenum which)
    {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
        return value;
    }

    // The bound texture's level 0, read back tightly packed.
    static Bytes readBack(GLenum format, size_t size)
    {
        // The 16 spare bytes, filled with 0xEE, catch a read-back longer than `size` inside the
        // buffer. The resize then drops them, and any overrun shows up as a mismatch in the
        // comparison.
        Bytes out(size + 16, 0xEE);
        // Pack alignment 1 returns rows without padding, so a 9-byte row comes back as 9 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
        out.resize(size);
        return out;
    }

    // Flushing first makes the captured text include everything printf wrote.
    static std::string captured()
    {
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    std::string dir_;
    static SDL_Window* window_;
    static SDL_GLContext context_;
};

SDL_Window* AssetUploadTest::window_ = nullptr;
SDL_GLContext AssetUploadTest::context_ = nullptr;

// Builds the 18-byte TGA header. Byte 2 is the image type, bytes 12–15 hold width and height
// little-endian, byte 16 the depth and byte 17 the descriptor; the ID, colour-map and origin
// fields are zero.
Bytes tgaHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor = 0)
{
    return {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), depth, descriptor};
}

TEST_F(AssetUploadTest, PictureRowsOfOddLengthUploadUnsheared)
{
    // 3 x 2 at 24 bits: 9-byte rows, sheared by an alignment of 4.
    Bytes file = tgaHeader(2, 3, 2, 24);
    // The 3 x 2 picture at 3 bytes per pixel needs 18 bytes, numbered 1 to 18 so any shear moves
    // recognisable values.
    for (int i = 0; i < 18; ++i) file.push_back(uint8_t(i + 1));
    const std::string path = write("odd.tga", file);

    testing::internal::CaptureStdout();
    auto texture = loadTga(path.c_str());
    EXPECT_EQ(captured(), "");
    ASSERT_TRUE(texture);
    EXPECT_NE(texture->textureName, 0u);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(texture->textureName));
    // Equality with the loader's own pixels shows the upload was not sheared by the unpack
    // alignment set to 4 in SetUp.
    EXPECT_EQ(readBack(GL_RGB, 18), texture->pixels);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AssetUploadTest, EachKindUploadsInItsOwnFormat)
{
    // The cases cover the well-known TGA types: 2 and 10 are uncompressed and run-length
    // truecolour, 3 and 11 are uncompressed and run-length greyscale. Each width is odd, so rows
    // never fill whole 4-byte groups.
    const struct { uint8_t type, depth; GLenum format; int width; } cases[] = {
        {2, 32, GL_RGBA, 3}, {10, 24, GL_RGB, 5}, {3, 8, GL_ALPHA, 3}, {11, 8, GL_ALPHA, 1}};
    for (const auto& c : cases) {
        // The trace reads type times 100 plus depth: 1024 means type 10 at 24 bits.
        SCOPED_TRACE(int(c.type) * 100 + c.depth);
        const int bpp = c.depth / 8;
        Bytes pixels;
        // Two rows of `width` pixels: for type 10 at 24 bits that is 5 * 2 * 3 = 30 bytes.
        for (int i = 0; i < c.width * 2 * bpp; ++i) pixels.push_back(uint8_t(40 + 3 * i));
        Bytes file = tgaHeader(c.type, uint16_t(c.width), 2, c.depth);
        // A packet byte with the high bit clear is a raw packet of (low bits + 1) pixels, so width
        // 5 writes 9 for all 10 pixels.
        if (c.type >= 10) file.push_back(uint8_t(c.width * 2 - 1));  // one raw packet
        file.insert(file.end(), pixels.begin(), pixels.end());
        auto texture = loadTga(write("kind.tga", file).c_str());
        ASSERT_TRUE(texture);
        GLint internal = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
        EXPECT_EQ(static_cast<GLenum>(internal), c.format);
        EXPECT_EQ(readBack(c.format, pixels.size()), texture->pixels);
    }
}

TEST_F(AssetUploadTest, MissingAndUnsupportedPicturesPrintTheirMessageOnly)
{
    // Unbinding first lets each check on the bound texture below show that a failed load leaves
    // nothing bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    const std::string missing = dir_ + "/nothing.tga";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loadTga(missing.c_str()));
    EXPECT_EQ(captured(), "ERROR: File " + missing + " doesnt exist\n");
    // The start-up check of the help pages says the same, without loading.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(checkTga(missing.c_str()));
    EXPECT_EQ(captured(), "ERROR: File " + missing + " doesnt exist\n");

    // The last entry is 5 bytes, far short of the 18-byte header.
    const Bytes refused[] = {
        tgaHeader(1, 2, 2, 8),          // colour-mapped
        tgaHeader(2, 2, 2, 16),         // unsupported depth
        tgaHeader(2, 9000, 2, 24),      // too wide
        Bytes{0, 0, 2, 0, 0},           // cut-off header
    };
    for (const Bytes& bytes : refused) {
        const std::string path = write("refused.tga", bytes);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(loadTga(path.c_str()));
        EXPECT_EQ(captured(), "ERROR: Filetype not supported\n");
        EXPECT_EQ(boundTexture(), 0);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(checkTga(path.c_str()));
        EXPECT_EQ(captured(), "ERROR: Filetype not supported\n");
    }
    // The check and the loading agree on pixel data cut short: raw data is
    // refused, run-length data that could still hold the picture is completed.
    Bytes cut = tgaHeader(2, 4, 4, 32);
    // A 4 x 4 picture at 32 bits needs 64 bytes of pixels; only 10 follow.
    cut.resize(cut.size() + 10, 0x80);
    std::string path = write("cut.tga", cut);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(checkTga(path.c_str()));
    EXPECT_FALSE(loadTga(path.c_str()));
    EXPECT_EQ(captured(), "ERROR: Filetype not supported\nERROR: Filetype not supported\n");
    Bytes runs = tgaHeader(10, 4, 4, 32);
    // 0x83 has the high bit set: a run of 3 + 1 = 4 pixels, with the next 4 bytes as the pixel.
    // The file stops after 4 of the 16 pixels.
    runs.resize(runs.size() + 5, 0x83);  // one packet of four pixels, then the file ends
    path = write("runs.tga", runs);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(checkTga(path.c_str()));
    EXPECT_TRUE(loadTga(path.c_str()));
    EXPECT_EQ(captured(), "");
}

// A GLF file: header, `count` glyph records, width x height luminance-alpha texels.
Bytes glfFile(int32_t width, int32_t height, int32_t first, int32_t last, int glyphs, int texelBytes)
{
    Bytes out;
    // Each word is written as four little-endian bytes.
    auto put = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    put(0xFFFFFFFFu);
    put(uint32_t(width));
    put(uint32_t(height));
    put(uint32_t(first));
    put(uint32_t(last));
    put(0xCAFEF00Du);
    // Six floats per glyph record, 0, 0.125, 0.25 and so on, so no two fields hold the same value.
    for (int k = 0; k < glyphs * 6; ++k) {
        const float f = 0.125f * k;
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put(bits);
    }
    // The texel bytes follow i * 7 + 1, so the read-back is compared against distinct values.
    for (int i = 0; i < texelBytes; ++i) out.push_back(uint8_t(i * 7 + 1));
    return out;
}

TEST_F(AssetUploadTest, FontUploadsLuminanceAlphaIntoTheCallersName)
{
    // 3 texels wide: 6-byte rows, sheared by an alignment of 4.
    const Bytes file = glfFile(3, 2, 32, 126, 95, 12);
    const std::string path = write("font.glf", file);
    // Two generated names let the test check that the loader binds the name it is handed, not one
    // of its own.
    GLuint names[2];
    glGenTextures(2, names);

    Font font;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadFont(font, path.c_str(), names[1]));
    EXPECT_EQ(captured(), "");
    EXPECT_EQ(font.textureName, names[1]);
    EXPECT_EQ(font.glyphs.size(), 95u);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(names[1]));
    // The texels are the last 12 bytes of the file.
    EXPECT_EQ(readBack(GL_LUMINANCE_ALPHA, 12), Bytes(file.end() - 12, file.end()));
    GLint internal = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    EXPECT_EQ(internal, GL_LUMINANCE_ALPHA);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, GL_MODULATE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Loading again replaces the glyphs.
    ASSERT_TRUE(loadFont(font, write("small.glf", glfFile(1, 1, 48, 57, 10, 2)).c_str(), names[0]));
    EXPECT_EQ(font.glyphs.size(), 10u);
    EXPECT_EQ(font.firstChar, 48);
    EXPECT_EQ(font.textureName, names[0]);
}

TEST_F(AssetUploadTest, FontThatFailsKeepsNoGlyphsAndPrintsNothing)
{
    Font font;
    // Name 1 is passed without glGenTextures; binding an ungenerated name in the compatibility
    // profile creates it.
    ASSERT_TRUE(loadFont(font, write("font.glf", glfFile(2, 2, 32, 126, 95, 8)).c_str(), 1));

    // Missing: the glyphs go, the other fields stay.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loadFont(font, (dir_ + "/missing.glf").c_str(), 2));
    EXPECT_EQ(captured(), "");
    EXPECT_TRUE(font.glyphs.empty());
    EXPECT_EQ(font.textureName, 1u);
    EXPECT_EQ(font.firstChar, 32);
    EXPECT_EQ(font.lastChar, 126);

    // Damaged: nothing is covered any more.
    ASSERT_TRUE(loadFont(font, write("font.glf", glfFile(2, 2, 32, 126, 95, 8)).c_str(), 1));
    // Unbinding first lets the last check show that the damaged load left no texture bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    testing::internal::CaptureStdout();
    // 7 texel bytes where the 2 x 2 font needs 8, so the file ends early.
    EXPECT_FALSE(loadFont(font, write("bad.glf", glfFile(2, 2, 32, 126, 95, 7)).c_str(), 2));
    EXPECT_EQ(captured(), "");
    EXPECT_TRUE(font.glyphs.empty());
    EXPECT_EQ(font.firstChar, 0);
    EXPECT_EQ(font.lastChar, 0);
    EXPECT_EQ(font.textureWidth, 0);
    EXPECT_EQ(font.textureHeight, 0);
    EXPECT_EQ(boundTexture(), 0);
}

}  // namespace
