#include "assets/read_file.h"

#include <algorithm>
#include <cstdio>

bool readWholeFile(const char* path, std::vector<uint8_t>& bytes, size_t maxBytes)
{
    bytes.clear();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    // One allocation of the right size where the length is known: no
    // regrowing copies, and no spare capacity kept while the file is decoded.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length > 0) bytes.reserve(std::min(static_cast<size_t>(length), maxBytes));
        std::rewind(file);
    }
    uint8_t chunk[65536];
    size_t got;
    while (bytes.size() < maxBytes &&
           (got = std::fread(chunk, 1, std::min(sizeof chunk, maxBytes - bytes.size()), file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
    return true;
}
