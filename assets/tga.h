#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "assets/texture.h"

// Largest picture accepted, per side. Keeps the pixel buffer of a damaged or
// hostile header bounded (8192 x 8192 x 4 bytes = 256 MiB at most).
constexpr int kTgaMaxSide = 8192;
// The longest file the decoder can use: header, ID field, and run-length
// data at its worst (a packet header before every 4-byte pixel).
constexpr size_t kTgaMaxFileBytes = 18 + 255 + size_t(kTgaMaxSide) * kTgaMaxSide * 5;

// Decodes TGA bytes into a Texture (no GL): uncompressed or run-length
// true-colour (24/32 bit) and greyscale (8 bit) pictures without a colour
// map. Null when the kind of file is not supported, the header is cut off,
// or the picture is larger than the file could encode (raw data short of
// its size; more than 128 pixels per possible run-length packet). Rows come
// out bottom row first, pixels as R,G,B(,A). Run-length data that ends
// early is completed with 0xFF bytes.
std::unique_ptr<Texture> decodeTga(const uint8_t* data, size_t size);

// True when decodeTga accepts a picture with this header (its first 18
// bytes).
bool tgaHeaderSupported(const uint8_t* data, size_t size);
// True when a file of fileSize bytes with this supported header can hold
// the picture it claims (decodeTga refuses one that cannot).
bool tgaSizeFits(const uint8_t* header, size_t fileSize);

// Checks that a TGA file exists and is of a supported kind without loading
// it, printing the same message loadTga would. True when loadTga can load it.
bool checkTga(const char* path);

// Reads a TGA file from the working directory, decodes and uploads it.
// Prints the documented message and returns null on failure.
std::unique_ptr<Texture> loadTga(const char* path);
