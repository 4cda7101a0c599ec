#pragma once
#include <cstdint>
#include <vector>

#include <cstddef>

// Reads a file in binary mode, at most maxBytes of it: no picture or font the
// game accepts is longer, so a huge file costs no more memory than that.
// False when it cannot be opened.
bool readWholeFile(const char* path, std::vector<uint8_t>& bytes, size_t maxBytes);
