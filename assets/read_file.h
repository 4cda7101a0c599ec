#pragma once
#include <cstdint>
#include <vector>

// Reads a whole file in binary mode. False when it cannot be opened.
bool readWholeFile(const char* path, std::vector<uint8_t>& bytes);
