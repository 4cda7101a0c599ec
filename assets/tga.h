#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "assets/texture.h"

// Decodes TGA bytes into a Texture (no GL). Null when the kind of file is
// not supported.
std::unique_ptr<Texture> decodeTga(const uint8_t* data, size_t size);

// Reads a TGA file from the working directory, decodes and uploads it.
// Prints the documented message and returns null on failure.
std::unique_ptr<Texture> loadTga(const char* path);
