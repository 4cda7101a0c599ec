/*
 * Wraps OpenSSL's one-shot HMAC with SHA-256 and RAND_bytes, returns raw bytes in a std::string,
 * and throws std::runtime_error when either fails.
 */
#include "server/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

std::string hmacSha256(const std::string& key, const std::string& message) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // The key length is narrowed to int, and n receives the digest's size, 32 bytes for SHA-256.
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), out, &n))
        throw std::runtime_error("HMAC-SHA-256 failed");
    return std::string(reinterpret_cast<char*>(out), n);
}

std::string randomBytes(size_t n) {
    std::string bytes(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&bytes[0]), int(n)) != 1)
        throw std::runtime_error("no cryptographic random bytes");
    return bytes;
}
