// Decoding TGA bytes: accepted kinds, row order, colour order, run-length
// packets, truncation and refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "assets/tga.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a TGA file in memory.
struct TgaFile {
    // Fields mirror the 18-byte TGA header; the defaults describe an uncompressed 24-bit
    // true-colour file with no colour map, no ID field and a 0 x 0 picture.
    uint8_t imageType = 2;
    uint8_t colorMapType = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 24;
    uint8_t descriptor = 0;
    Bytes id;
    Bytes body;

    // The header is laid out byte by byte: ID length, colour-map type, image type, five zero
    // colour-map bytes, four zero origin bytes, width and height little-endian, depth, descriptor;
    // the ID field and the body follow. The ID length is cut to one byte, so only IDs up to 255
    // bytes are described correctly.
    Bytes bytes() const
    {
        Bytes out = {static_cast<uint8_t>(id.size()), colorMapType, imageType, 0, 0, 0, 0, 0,
                     0, 0, 0, 0,
                     static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                     static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8),
                     depth, descriptor};
        out.insert(out.end(), id.begin(), id.end());
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

// Tests read a null result as a refused file and anything else as a decoded texture.
std::unique_ptr<Texture> decode(const Bytes& bytes) { return decodeTga(bytes.data(), bytes.size()); }

// A 3 x 2 picture: each pixel's bytes are distinct so any swap or shift shows.
Bytes picture(int bytesPerPixel, int width = 3, int height = 2)
{
    Bytes out;
    // Bytes count up from 10, so a 3 x 2 picture at 24 bits holds 10..27 and every byte stays
    // distinct while the picture is under 246 bytes.
    for (int i = 0; i < width * height * bytesPerPixel; ++i) out.push_back(static_cast<uint8_t>(10 + i));
    return out;
}

// The picture with its rows in the opposite order.
Bytes flipped(const Bytes& pixels, int rowBytes)
{
    Bytes out;
    // The post-decrement test counts rows down to 0 without wrapping the unsigned index: for 6
    // bytes with 3 per row it copies row 1, then row 0. A trailing partial row is dropped.
    for (size_t row = pixels.size() / rowBytes; row-- > 0;) {
        out.insert(out.end(), pixels.begin() + row * rowBytes, pixels.begin() + (row + 1) * rowBytes);
    }
    return out;
}

// File order B,G,R(,A) turned into R,G,B(,A).
Bytes swapped(Bytes pixels, int bytesPerPixel)
{
    // Only bytes 0 and 2 of each pixel trade places; an alpha byte at index 3 is untouched, and
    // applying the swap twice restores the input.
    for (size_t i = 0; i < pixels.size(); i += bytesPerPixel) std::swap(pixels[i], pixels[i + 2]);
    return pixels;
}

// Encodes a picture as raw packets of at most `perPacket` pixels.
Bytes rawPackets(const Bytes& pixels, int bytesPerPixel, int perPacket)
{
    Bytes out;
    const size_t count = pixels.size() / bytesPerPixel;
    for (size_t first = 0; first < count; first += perPacket) {
        const size_t n = std::min<size_t>(perPacket, count - first);
        // A header with the high bit clear marks a raw packet of header + 1 pixels, so `perPacket`
        // must stay at or below 128. For example, 6 pixels with perPacket 128 give one header of
        // 0x05 followed by all six pixels.
        out.push_back(static_cast<uint8_t>(n - 1));
        out.insert(out.end(), pixels.begin() + first * bytesPerPixel,
                   pixels.begin() + (first + n) * bytesPerPixel);
    }
    return out;
}

// One accepted kind: its header type and depth, and the component count and format the decoded
// texture must report.
struct KindCase {
    const char* name;
    uint8_t imageType;
    uint8_t depth;
    uint8_t components;
    TextureFormat format;
};

// Lets gtest name a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class TgaKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(TgaKinds, DecodesBottomFirstAndTopFirstRows)
{
    const KindCase& c = GetParam();
    const int bpp = c.depth / 8;
    // Types 10 and 11 are the run-length forms of types 2 and 3, so any type from 10 up needs
    // packet-encoded bodies here.
    const bool runLength = c.imageType >= 10;
    const Bytes stored = picture(bpp);  // as the file stores it, bottom row first
    const bool trueColor = c.components != 1;
    // Only true-colour pixels change byte order; a one-byte grey pixel has nothing to swap.
    const Bytes expected = trueColor ? swapped(stored, bpp) : stored;

    // Bit 5 of the descriptor (0x20) marks a file stored top row first; 0x00 is bottom row first.
    for (uint8_t descriptor : {uint8_t{0x00}, uint8_t{0x20}}) {
        SCOPED_TRACE(descriptor);
        TgaFile file;
        file.imageType = c.imageType;
        file.depth = c.depth;
        file.width = 3;
        file.height = 2;
        file.descriptor = descriptor;
        // Top-first files store the same picture with the rows the other way round.
        Bytes body = descriptor ? flipped(stored, 3 * bpp) : stored;
        // With 128 pixels per packet the six pixels fit in one raw packet, header 0x05.
        file.body = runLength ? rawPackets(body, bpp, 128) : body;

        auto texture = decode(file.bytes());
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->components, c.components);
        EXPECT_EQ(texture->format, c.format);
        EXPECT_EQ(texture->width, 3);
        EXPECT_EQ(texture->height, 2);
        // 3 x 2 pixels at 3 or 4 bytes, or 1 for grey, give 18, 24 or 6 bytes.
        EXPECT_EQ(texture->byteSize, 3 * 2 * bpp);
        // Greyscale keeps the file's row order even when bit 5 says top first.
        const Bytes want = (descriptor && !trueColor) ? flipped(stored, 3) : expected;
        EXPECT_EQ(texture->pixels, want);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AcceptedKinds, TgaKinds,
    ::testing::Values(KindCase{"raw24", 2, 24, 3, Rgb}, KindCase{"raw32", 2, 32, 4, Rgba},
                      KindCase{"rawGrey", 3, 8, 1, Alpha}, KindCase{"rle24", 10, 24, 3, Rgb},
                      KindCase{"rle32", 10, 32, 4, Rgba}, KindCase{"rleGrey", 11, 8, 1, Alpha}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(Tga, SkipsTheIdFieldWhateverItHolds)
{
    TgaFile file;
    file.width = 1;
    file.height = 1;
    file.body = {1, 2, 3};
    // 255 is the longest ID a one-byte length can announce.
    for (size_t idLength : {0u, 1u, 255u}) {
        file.id.assign(idLength, 0x80);  // looks like a run packet if misread
        auto texture = decode(file.bytes());
        ASSERT_TRUE(texture) << idLength;
        // The stored B,G,R bytes 1,2,3 come out as R,G,B.
        EXPECT_EQ(texture->pixels, (Bytes{3, 2, 1})) << idLength;
    }
}

TEST(Tga, ThirtyTwoBitKeepsAlpha)
{
    TgaFile file;
    file.depth = 32;
    file.width = 2;
    file.height = 1;
    // The fourth byte of each pixel (0x00 and 0xFF) stays in place while blue and red trade
    // places.
    file.body = {0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0xFF};
    auto texture = decode(file.bytes());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixels, (Bytes{0x30, 0x20, 0x10, 0x00, 0x60, 0x50, 0x40, 0xFF}));
}

// Greyscale run-length bodies keep the expected bytes easy to read.
struct PacketCase {
    const char* name;
    uint16_t width;
    uint16_t height;
    Bytes body;
    Bytes pixels;
};

void PrintTo(const PacketCase& c, std::ostream* os) { *os << c.name; }

class TgaPackets : public ::testing::TestWithParam<PacketCase> {};

TEST_P(TgaPackets, DecodesTo)
{
    const PacketCase& c = GetParam();
    TgaFile file;
    // Type 11 at 8 bits is run-length greyscale, so each pixel is one byte and each run packet is
    // two bytes.
    file.imageType = 11;
    file.depth = 8;
    file.width = c.width;
    file.height = c.height;
    file.body = c.body;
    auto texture = decode(file.bytes());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixels, c.pixels);
}

Bytes repeat(uint8_t value, size_t n) { return Bytes(n, value); }

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A header with the high bit set is a run of (header & 0x7F) + 1 copies of the next pixel; one
// with the bit clear carries that many raw pixels. In runAcrossRowEnd, 0x84 writes five 6s over
// rows of two, then a raw 8 ends the six pixels. In runCutAtEnd, 0x81 writes 1,1 and 0xFF would
// write 128 twos, but only one pixel remains.
INSTANTIATE_TEST_SUITE_P(
    Packets, TgaPackets,
    ::testing::Values(
        PacketCase{"run0x80WritesOnce", 2, 1, {0x80, 7, 0x80, 9}, {7, 9}},
        PacketCase{"run0xFFWrites128", 128, 1, {0xFF, 5}, repeat(5, 128)},
        PacketCase{"raw0x00CarriesOne", 2, 1, {0x00, 7, 0x00, 9}, {7, 9}},
        PacketCase{"raw0x7FCarries128", 128, 1, concat({{0x7F}, repeat(3, 127), {4}}),
                   concat({repeat(3, 127), {4}})},
        PacketCase{"runAcrossRowEnd", 2, 3, {0x84, 6, 0x00, 8}, {6, 6, 6, 6, 6, 8}},
        PacketCase{"rawAcrossRowEnd", 2, 2, {0x02, 1, 2, 3, 0x80, 4}, {1, 2, 3, 4}},
        // Packets reaching past the picture are cut; nothing beyond it is written.
        PacketCase{"runCutAtEnd", 3, 1, {0x81, 1, 0xFF, 2}, {1, 1, 2}},
        PacketCase{"rawCutAtEnd", 2, 1, {0x03, 1, 2, 3, 4}, {1, 2}},
        // A cut-off file reads as 0xFF bytes: a missing header is a run of 128.
        PacketCase{"truncatedInRun", 3, 1, {0x82}, {0xFF, 0xFF, 0xFF}},
        PacketCase{"truncatedInRaw", 3, 1, {0x02, 9}, {9, 0xFF, 0xFF}},
        PacketCase{"cutPacketStillCounts128", 128, 1, {0xFF}, repeat(0xFF, 128)}),
    [](const ::testing::TestParamInfo<PacketCase>& info) { return std::string(info.param.name); });

TEST(Tga, RunLengthPictureEqualsItsUncompressedTwin)
{
    // 5 x 3 at 24 bits with runs that cross row ends and a raw stretch.
    Bytes pixels;
    const uint8_t colours[15] = {1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 4, 4, 4, 4, 5};
    // Each colour number c becomes the pixel c, 2c, 3c, so the 15 entries give 45 bytes.
    for (uint8_t c : colours) pixels.insert(pixels.end(), {c, uint8_t(c * 2), uint8_t(c * 3)});

    TgaFile raw;
    raw.width = 5;
    raw.height = 3;
    raw.body = pixels;

    TgaFile packed = raw;
    packed.imageType = 10;
    // The packets cover 7 + 2 + 5 + 1 = 15 pixels, exactly 5 x 3, and the first run carries on
    // past the end of the top row at pixel 5.
    packed.body = {0x86, 1, 2, 3,                    // seven of colour 1
                   0x01, 2, 4, 6, 3, 6, 9,           // raw: 2, 3
                   0x84, 4, 8, 12,                   // five of colour 4
                   0x00, 5, 10, 15};                 // raw: 5

    auto a = decode(raw.bytes());
    auto b = decode(packed.bytes());
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(a->pixels, b->pixels);
    // With descriptor 0 neither body is reordered, so both decodes must equal the input with blue
    // and red swapped.
    EXPECT_EQ(a->pixels, swapped(pixels, 3));
}

// A tiny file may not claim a huge picture: raw data must all be present,
// and each possible run-length packet (a header and one pixel) counts for at
// most 128 pixels.
TEST(Tga, PictureLargerThanItsFileCouldEncodeIsRefused)
{
    // The decoder counts a partial packet as a whole one. In rleTwoPacketsCut, 5 bytes at 4 bytes
    // per 24-bit packet make two possible packets, 256 pixels; in rleOnePacket128, 5 bytes at 32
    // bits make one, so 128 is accepted and 129 refused. rleHugeClaimGrey's 64 bytes at 2 per
    // packet allow only 4096 pixels.
    const struct {
        const char* name;
        uint8_t imageType, depth;
        uint16_t width, height;
        size_t bodyBytes;
        bool accepted;
    } cases[] = {
        {"rawComplete", 2, 24, 2, 1, 6, true},
        {"rawOneByteShort", 2, 24, 2, 1, 5, false},
        {"rawGreyShort", 3, 8, 4, 4, 15, false},
        {"rawNoData", 2, 32, 1, 1, 0, false},
        {"rleNoData", 11, 8, 2, 2, 0, false},
        {"rleOnePacket128", 10, 32, 128, 1, 5, true},
        {"rleOnePacket129", 10, 32, 129, 1, 5, false},
        {"rleTwoPacketsCut", 10, 24, 256, 1, 5, true},
        {"rleHugeClaim", 10, 32, 8192, 8192, 2, false},
        {"rleHugeClaimGrey", 11, 8, 8192, 8192, 64, false},
    };
    for (const auto& c : cases) {
        TgaFile file;
        file.imageType = c.imageType;
        file.depth = c.depth;
        file.width = c.width;
        file.height = c.height;
        // Every 0x80 byte read as a header is a one-pixel run.
        file.body.assign(c.bodyBytes, 0x80);
        auto texture = decode(file.bytes());
        EXPECT_EQ(static_cast<bool>(texture), c.accepted) << c.name;
    }
    // An ID field longer than the rest of the file leaves no pixel data.
    TgaFile file;
    file.width = 1;
    file.height = 1;
    file.id.assign(10, 1);
    Bytes bytes = file.bytes();
    // The full file is 18 + 10 + 3 = 31 bytes; cutting it to 20 leaves only 2 of the 10 ID bytes.
    bytes.resize(20);
    EXPECT_FALSE(decode(bytes));
}

TEST(Tga, EmptyPictureIsAccepted)
{
    TgaFile file;
    // A zero width gives zero pixels whatever the height, so an empty body is enough.
    file.width = 0;
    file.height = 5;
    auto texture = decode(file.bytes());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->byteSize, 0);
    EXPECT_TRUE(texture->pixels.empty());
}

TEST(Tga, LargestSideIsAccepted)
{
    TgaFile file;
    file.imageType = 11;
    file.depth = 8;
    file.width = kTgaMaxSide;
    file.height = 1;
    // Each 0xFF, 9 pair is a run of 128 grey pixels worth 9, two body bytes per run.
    for (int packet = 0; packet < kTgaMaxSide / 128; ++packet) file.body.insert(file.body.end(), {0xFF, 9});
    auto texture = decode(file.bytes());
    ASSERT_TRUE(texture);
    // Grey is one byte per pixel, so a single row of kTgaMaxSide pixels is kTgaMaxSide bytes.
    EXPECT_EQ(texture->byteSize, kTgaMaxSide);
}

struct RefusalCase {
    const char* name;
    uint8_t colorMapType;
    uint8_t imageType;
    uint8_t depth;
    uint16_t width;
    uint16_t height;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class TgaRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(TgaRefusals, GiveNoTexture)
{
    const RefusalCase& c = GetParam();
    TgaFile file;
    file.colorMapType = c.colorMapType;
    file.imageType = c.imageType;
    file.depth = c.depth;
    file.width = c.width;
    file.height = c.height;
    // The 64-byte body covers the 2 x 2 pictures at any listed depth (at most 16 bytes), so those
    // cases are refused for their header fields rather than for missing data.
    file.body = Bytes(64, 0);
    EXPECT_FALSE(decode(file.bytes()));
}

// Refused: any colour-mapped file or type 1 and 9, image types 0 and 32, true colour at depths
// other than 24 and 32, grey at depths other than 8, and any side over kTgaMaxSide.
INSTANTIATE_TEST_SUITE_P(
    Refused, TgaRefusals,
    ::testing::Values(RefusalCase{"colorMapped", 1, 2, 24, 2, 2},
                      RefusalCase{"colorMapType2", 2, 2, 24, 2, 2},
                      RefusalCase{"mappedType1", 0, 1, 8, 2, 2},
                      RefusalCase{"mappedRleType9", 0, 9, 8, 2, 2},
                      RefusalCase{"noImageType0", 0, 0, 24, 2, 2},
                      RefusalCase{"type32", 0, 32, 24, 2, 2},
                      RefusalCase{"trueColor16", 0, 2, 16, 2, 2},
                      RefusalCase{"trueColor8", 0, 10, 8, 2, 2},
                      RefusalCase{"trueColor31", 0, 2, 31, 2, 2},
                      RefusalCase{"grey16", 0, 3, 16, 2, 2},
                      RefusalCase{"grey24", 0, 11, 24, 2, 2},
                      RefusalCase{"wide", 0, 2, 32, kTgaMaxSide + 1, 1},
                      RefusalCase{"tall", 0, 10, 24, 1, kTgaMaxSide + 1},
                      RefusalCase{"huge", 0, 10, 32, 65535, 65535}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(Tga, TruncatedHeaderIsRefused)
{
    TgaFile file;
    file.width = 1;
    file.height = 1;
    const Bytes bytes = file.bytes();
    // Each prefix shorter than the 18-byte header, including the empty one, must be refused.
    for (size_t size = 0; size < 18; ++size) EXPECT_FALSE(decodeTga(bytes.data(), size)) << size;
    EXPECT_FALSE(decodeTga(nullptr, 0));
}

}  // namespace
