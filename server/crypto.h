#pragma once
// OpenSSL's HMAC and random source, in the shapes the server uses.
#include <string>

// HMAC-SHA-256 of `message` under `key`: 32 raw bytes.
std::string hmacSha256(const std::string& key, const std::string& message);

// Bytes from the system's cryptographic source; throws when it fails.
std::string randomBytes(size_t n);
