#include "assets/tga.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr size_t kHeaderSize = 18;

uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Hands out the bytes after the header; past the end of the file every byte
// reads as 0xFF, which is how a cut-off run-length picture gets completed.
class ByteSource {
public:
    ByteSource(const uint8_t* data, size_t size, size_t start)
        : data_(data), size_(size), pos_(std::min(start, size)) {}
    uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0xFF; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_;
};

void decodeRunLength(ByteSource& in, uint8_t* out, size_t byteSize, size_t bytesPerPixel)
{
    uint8_t pixel[4];
    size_t written = 0;
    while (written < byteSize) {
        const uint8_t header = in.next();
        const size_t count = (header & 0x7F) + 1u;
        // A packet reaching past the picture is cut at its last pixel.
        const size_t room = (byteSize - written) / bytesPerPixel;
        const size_t pixels = std::min(count, room);
        if (header & 0x80) {
            for (size_t b = 0; b < bytesPerPixel; ++b) pixel[b] = in.next();
            for (size_t i = 0; i < pixels; ++i) {
                std::memcpy(out + written, pixel, bytesPerPixel);
                written += bytesPerPixel;
            }
        } else {
            for (size_t i = 0; i < pixels; ++i) {
                for (size_t b = 0; b < bytesPerPixel; ++b) out[written++] = in.next();
            }
        }
    }
}

void flipRows(uint8_t* pixels, size_t width, size_t height, size_t components)
{
    const size_t rowBytes = width * components;
    for (size_t i = 0; i < height / 2; ++i) {
        std::swap_ranges(pixels + i * rowBytes, pixels + (i + 1) * rowBytes,
                         pixels + (height - 1 - i) * rowBytes);
    }
}

// TGA stores B,G,R(,A); the texture holds R,G,B(,A). A fixed stride for
// four-byte pixels lets the compiler vectorise the loop.
void swapRedBlue(uint8_t* pixels, size_t byteSize, size_t bytesPerPixel)
{
    if (bytesPerPixel == 4) {
        for (size_t i = 0; i + 4 <= byteSize; i += 4) {
            const uint8_t red = pixels[i + 2];
            pixels[i + 2] = pixels[i];
            pixels[i] = red;
        }
        return;
    }
    for (size_t i = 0; i + 2 < byteSize; i += bytesPerPixel) std::swap(pixels[i], pixels[i + 2]);
}

}  // namespace

bool tgaHeaderSupported(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < kHeaderSize) return false;
    const uint8_t colorMapType = data[1];
    const uint8_t imageType = data[2];
    const uint16_t width = readU16(data + 12);
    const uint16_t height = readU16(data + 14);
    const uint8_t depth = data[16];
    if (colorMapType != 0) return false;
    const bool trueColor = imageType == 2 || imageType == 10;
    const bool greyscale = imageType == 3 || imageType == 11;
    if (!trueColor && !greyscale) return false;
    // Only these depths match the layout the upload hands to GL.
    if (trueColor && depth != 24 && depth != 32) return false;
    if (greyscale && depth != 8) return false;
    return width <= kTgaMaxSide && height <= kTgaMaxSide;
}

bool tgaSizeFits(const uint8_t* header, size_t fileSize)
{
    if (!tgaHeaderSupported(header, fileSize < kHeaderSize ? fileSize : kHeaderSize)) return false;
    const uint8_t idLength = header[0];
    const uint8_t imageType = header[2];
    const size_t bytesPerPixel = header[16] / 8u;
    const size_t pixelCount = size_t{readU16(header + 12)} * readU16(header + 14);
    // No picture gets more memory than its file could encode. Raw data
    // needs every byte present; a run-length packet takes at least a header
    // and one pixel and yields at most 128 pixels (a last packet cut short
    // still counts, and is completed with 0xFF bytes).
    const size_t start = kHeaderSize + idLength;
    const size_t available = start < fileSize ? fileSize - start : 0;
    if (imageType == 2 || imageType == 3) return available >= pixelCount * bytesPerPixel;
    const size_t packets = (available + bytesPerPixel) / (bytesPerPixel + 1);
    return pixelCount <= packets * 128;
}

std::unique_ptr<Texture> decodeTga(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < kHeaderSize) return nullptr;

    const uint8_t idLength = data[0];
    const uint8_t imageType = data[2];
    const uint16_t width = readU16(data + 12);
    const uint16_t height = readU16(data + 14);
    const uint8_t depth = data[16];
    const bool topFirst = (data[17] & 0x20) != 0;

    if (!tgaHeaderSupported(data, size)) return nullptr;
    const bool trueColor = imageType == 2 || imageType == 10;
    const bool greyscale = imageType == 3 || imageType == 11;

    const size_t bytesPerPixel = depth / 8u;
    const size_t byteSize = size_t{width} * height * bytesPerPixel;  // <= 2^28

    if (!tgaSizeFits(data, size)) return nullptr;
    const size_t start = kHeaderSize + idLength;

    auto texture = std::make_unique<Texture>();
    texture->width = width;
    texture->height = height;
    texture->byteSize = static_cast<int32_t>(byteSize);
    texture->components = static_cast<uint8_t>(bytesPerPixel);
    texture->format = greyscale ? Alpha : (depth == 24 ? Rgb : Rgba);
    if (imageType == 2 || imageType == 3) {
        // Copied straight from the file (every byte is present, checked
        // above), without zeroing 2 MB first.
        texture->pixels.assign(data + start, data + start + byteSize);
    } else {
        texture->pixels.assign(byteSize, 0);
        ByteSource in(data, size, start);
        decodeRunLength(in, texture->pixels.data(), byteSize, bytesPerPixel);
    }
    uint8_t* out = texture->pixels.data();

    if (trueColor) {
        if (topFirst) flipRows(out, width, height, bytesPerPixel);
        swapRedBlue(out, byteSize, bytesPerPixel);
    }
    return texture;
}
