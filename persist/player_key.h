#pragma once
// The player's key for the score server: 256 bits from the system's
// cryptographic source (getentropy: the kernel's on the desktop,
// crypto.getRandomValues in a browser), as 64 lowercase hex digits, kept in
// "player.key" beside the save with mode 0600. Made the first time a result
// or a name is sent, never before, and never shown or logged: the server
// keeps only a hash of it.
#include <cstdint>
#include <string>

// 64 lowercase hex digits, nothing else (a final newline is allowed).
bool isPlayerKeyText(const std::string& text);

// The bytes as lowercase hex.
std::string hexOf(const uint8_t* bytes, size_t count);

// The key, read from the file or made and written there. A file that holds
// no key is kept as "player.key.damaged" and a new key is made. "" when no
// key can be had (no random source, or the file cannot be written): then
// nothing is sent.
std::string playerKey();
